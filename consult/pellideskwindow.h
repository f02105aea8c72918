#pragma once
// The knowledge-base window "Pellidesk" (Form3): the category box and the catalogue and index tabs on the left,
// the document pane on the right, split by a bar the user drags. It shows the state of one Pellidesk and hands it
// the user's clicks. One window per program: MIRT opens it from its menu, modeless and without an owner; in
// Pellimor it is the program.

#include "consult/pellidesk.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class RichTextEdit;

namespace consult {

class Form3 : public QMainWindow {
    Q_OBJECT
public:
    // The window's state lives as long as the program; the window itself is made again at each showing.
    static Pellidesk& state();
    // The window if it is open.
    static Form3* instance();
    // Shows the window, loading it first when it is not open, on the catalogue (1) or the index (2) tab.
    static Form3* showWindow(int frame = 1);
    // Closes the open window the ordinary way, so its document and catalogue are saved as the user answers. False
    // when he cancelled and the window stays open.
    static bool closeWindow();
    // For the program whose window this is: when a signal ends it (runfiles::endOnSignals) or the desktop session
    // ends, what the window's close keeps is kept — the edited document of a title and a catalogue not yet written —
    // asking only where the session lets the program ask; a Cancel then keeps the session.
    static void keepEditsAtProgramEnd();

    // How a document of another type than RTF is made into a PDF preview; the office converter by default.
    static std::function<std::optional<QString>(const QString& path, QString* error)>& previewMaker();

    // Controls under their names, for the program's own wiring and the tests.
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo4 = nullptr;
    QLabel* Label1 = nullptr;
    QTabWidget* TabStrip1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QListWidget* List1 = nullptr;
    QSplitter* Frame1 = nullptr;
    RichTextEdit* RichTextBox1 = nullptr;
    QPdfView* previewView = nullptr;
    QWidget* previewFallback = nullptr;
    QLabel* previewFallbackText = nullptr;
    QPushButton* openInProgram = nullptr;
    // Where the page of a title without a document would be: says there is none.
    QLabel* noDocumentPage = nullptr;
    QStackedWidget* documentArea = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;

    QAction* menuItem(const QString& name) const { return m_menuItems.value(name); }
    QTreeWidgetItem* itemOf(const CatalogueNode* node) const;
    CatalogueNode* nodeOf(QTreeWidgetItem* item) const { return m_nodes.value(item); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Form3(Pellidesk& state);
    void buildMenus();
    void buildToolbars();
    void buildPanes();
    void showCategories();
    void showCatalogue();
    void showTopics();
    void showFrame();
    void showView();
    void colourChosen(const QString& text);

    Pellidesk& m_state;
    QHash<QString, QAction*> m_menuItems;
    QHash<QTreeWidgetItem*, CatalogueNode*> m_nodes;
    // The reading of the catalogue the tree shows (Pellidesk::catalogueReading): the nodes above are of it.
    int m_shownReading = -1;
    QString m_shownCategory;
    QPdfDocument* m_pdf = nullptr;
    bool m_updating = false;
};

} // namespace consult
