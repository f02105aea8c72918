#pragma once
// The section title style `Form7` ("剖面图标题样式…") and the section layer-number style `Form8`
// ("剖面图分层号样式…"): one column of options in value order, each click storing its number in the drawing options
// at once. There are no buttons and no cancel; the close box ends the dialog with the last choice kept.

#include <QDialog>

#include <cstdint>
#include <vector>

class QRadioButton;

namespace settings {
struct DrawingOptionSet;
}

namespace cad {

class StyleOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { SectionTitle, LayerNumber };

    StyleOptionsDialog(Kind kind, settings::DrawingOptionSet& options, QWidget* parent = nullptr);

    // `Option1` … `Option7` (Form7) or `Option6` (Form8).
    std::vector<QRadioButton*> Option;

    // The option captions, in value order.
    static std::vector<QString> captions(Kind kind);

private:
    std::int16_t& style();

    Kind m_kind;
    settings::DrawingOptionSet& m_options;
};

} // namespace cad
