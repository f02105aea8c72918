#pragma once
// The sheet-style dialogs: `Form5` "剖面图图面样式…" chooses the layout of the section sheets, `Form6`
// "柱状图图面样式…" that of the borehole-log sheets. A click on an option changes the style at once (anything
// reading the drawing options sees it); OK keeps it, joins the start-up LISP for both current styles into the CAD
// program's support file and writes the settings file; closing in any other way puts back the style the dialog
// opened with. The log dialog's OK also ties single-hole output to the chosen layout.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace settings {
struct DrawingOptionSet;
struct SettingsRecord;
}

namespace cad {

// The log dialog's OK: log styles 2, 4 and 6 put one borehole on each sheet, so single-hole output is switched on;
// under the other styles it is switched off, whatever it was.
void applyLogSheetStyleChoice(settings::DrawingOptionSet& options);

class SheetStyleDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Section, Log };

    // `optionsChanged` runs when OK changed the single-hole flag, so that the main window's menu mirrors it.
    // `projectFileName` is line 1 of the settings file OK writes.
    SheetStyleDialog(Kind kind, settings::SettingsRecord& settings, const QString& projectFileName,
                     std::function<void()> optionsChanged = {}, QWidget* parent = nullptr);

    // The preview picture of style `n` in the data root (pmt<n>bmp.bmp or zzt<n>bmp.bmp).
    static QString previewPath(Kind kind, int n);

    // The style the dialog opened with (`pmtystemp` / `zztystemp`); OK makes the chosen one the remembered one.
    int remembered() const { return m_remembered; }

    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel
    std::array<QRadioButton*, 6> Option{};
    QLabel* Image1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Option_Click(int n);

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int16_t& style();
    void showPreview(int n);
    void placeTwips(QWidget* w, int left, int top, int width, int height);
    double twipsPerPixel() const;

    Kind m_kind;
    settings::SettingsRecord& m_settings;
    QString m_projectFileName;
    std::function<void()> m_optionsChanged;
    int m_remembered = 0;
};

} // namespace cad
