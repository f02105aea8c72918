#include "consult/pellidesk.h"

#include "consult/categorylock.h"
#include "consult/documentchange.h"
#include "consult/knowledgebase.h"
#include "platform/dialogs.h"
#include "platform/officeconverter.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <cmath>

namespace consult {
namespace {

const QString openFilter = QStringLiteral(
    "RTF文件 (*.rtf);;word文档 (*.doc);;Excel表格 (*.xls);;WPS文件 (*.WPS *.wps);;Powerpoint幻灯片 (*.ppt)");
const QString toolbarOpenFilter =
    QStringLiteral("RTF文件 (*.rtf);;word文档 (*.doc);;Excel表格 (*.xls);;Powerpoint幻灯片 (*.ppt)");

bool isRtf(const QString& path)
{
    return path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive);
}

// The extension of the six document types that `path` has, as the catalogue writes it; empty for another type.
QString documentExtension(const QString& path)
{
    for (const QString& extension : documentExtensions()) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return extension;
    }
    return {};
}

void message(const QString& text)
{
    dialogs::message(text, dialogs::Buttons::Ok);
}

} // namespace

Pellidesk::Pellidesk(QObject* parent)
    : QObject(parent), m_root(knowledgeBaseRoot())
{
    // Knowledge-base documents have no labels to protect.
    m_richText.setProtectsLabels(false);
    m_richText.setVisible(false);
    documentText = [](const QString& path, QString* error) { return officeconverter::plainText(path, error); };
    // Every change of the view's text is the user's, except while the program puts a document into it.
    connect(&m_richText, &RichTextBox::change, this, [this] {
        if (!m_placingDocument)
            m_documentEdited = true;
    });
}

void Pellidesk::setRoot(const QString& root)
{
    m_root = root.endsWith(u'/') ? root : root + u'/';
}

QString Pellidesk::categoryFolder(const QString& category) const
{
    return consult::categoryFolder(m_root, category);
}

// --- Load and close ----------------------------------------------------------------------------------------

void Pellidesk::load()
{
    mintCurFrame = 1;
    m_categories = categories(m_root);
    m_categoryText.clear();
    combo1prtext.clear();
    m_catalogue = Catalogue();
    ++m_catalogueReading;
    m_catalogueChanged = false;
    m_damage = CatalogueDamage();
    m_selected = nullptr;
    movingTitle = nullptr;
    m_topics.clear();
    m_topicsEnabled = true;
    m_searchText.clear();
    // A fresh window: whatever the last one showed was kept or dropped when it closed.
    m_documentFile.clear();
    m_documentEdited = false;
    emit categoriesChanged();
    // A root without categories opens with an empty tree. The topic list is filled once, by listload, from an
    // empty list: an empty category shows an empty list.
    if (!m_categories.isEmpty())
        switchCategory(m_categories.first(), false);
    listload();
    const QString welcome = m_root + pellideskText::welcomePage;
    {
        const QScopedValueRollback<bool> placing(m_placingDocument, true);
        if (QFileInfo(welcome).isFile())
            m_richText.loadFile(welcome);
        else
            m_richText.setText(QString());
    }
    m_current = {CurrentDocument::Kind::RichText, QFileInfo(welcome).isFile() ? welcome : QString()};
    m_documentFile.clear();
    m_documentEdited = false;
    m_documentUntitled = false;
    m_view = View::RichText;
    m_richText.setVisible(true);
    m_loaded = true;
    emit frameChanged();
    emit viewChanged();
}

bool Pellidesk::unload()
{
    if (!keepEdits(true))
        return false;
    m_loaded = false;
    return true;
}

bool Pellidesk::keepEdits(bool mayAsk)
{
    if (mayAsk)
        return leaveDocument() && (combo1prtext.isEmpty() || savetree());
    bool kept = true;
    if (m_documentEdited && !m_documentFile.isEmpty() && m_view == View::RichText)
        kept = writeDocumentBack(false);
    if (combo1prtext.isEmpty() || !m_catalogueChanged)
        return kept;
    const QString path = categoryFolder(combo1prtext) + QString::fromUtf16(catalogueFileName);
    std::optional<CategoryLock> lock;
    if (!beginChange(lock, false)) {
        qWarning().noquote() << pellideskText::catalogueBusyKept.arg(combo1prtext);
        return false;
    }
    if (!m_catalogueChanged)
        return kept;
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile() && !QFileInfo(path).isDir()) {
        qWarning().noquote() << pellideskText::catalogueNotAFile.arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (m_damage.isDamaged() && QFileInfo::exists(path) && !QFile::copy(path, catalogueBackupPath(path))) {
        qWarning().noquote() << QStringLiteral("无法保留原目录文件“%1”，目录未保存。")
                                    .arg(QDir::toNativeSeparators(catalogueBackupPath(path)));
        return false;
    }
    QString error;
    if (!m_catalogue.save(path, &error)) {
        qWarning().noquote() << error;
        return false;
    }
    noteWritten();
    return kept;
}

// --- Categories and catalogue ------------------------------------------------------------------------------

bool Pellidesk::selectCategory(const QString& category)
{
    return switchCategory(category, true);
}

bool Pellidesk::switchCategory(const QString& category, bool refreshTopics)
{
    // The shown document may be a title's of the category left, and its edits are kept or dropped first.
    if (!leaveDocument())
        return false;
    if (!combo1prtext.isEmpty() && !savetree())
        return false;
    m_categoryText = category;
    combo1prtext = category;
    treedirload();
    // The list would otherwise keep the titles of the category left, and a chosen title would be looked up in
    // the wrong folder.
    if (refreshTopics)
        runSearch(m_searchText);
    return true;
}

void Pellidesk::editedCatalogue(const QString& undone)
{
    m_catalogueChanged = true;
    emit catalogueChanged();
    // Written at once: a program ended by a signal or a logout, which has no close, keeps every title saved so far.
    // A write that fails, or a question the user put off, leaves the edit for the next change, the category switch
    // or the close.
    writeCatalogue(false, undone);
}

bool Pellidesk::lockCategory(std::optional<CategoryLock>& lock, const QString& folder) const
{
    // A change holds the lock from its reading of the catalogue file to its end, questions included (the program
    // may end while one is open): what this window writes meanwhile is part of it.
    if (m_holdingCategory)
        return true;
    lock.emplace(folder);
    if (!lock->busy())
        return true;
    lock.reset();
    return false;
}

bool Pellidesk::categoryFree()
{
    if (combo1prtext.isEmpty() || !CategoryLock(categoryFolder(combo1prtext)).busy())
        return true;
    message(pellideskText::categoryBusy.arg(combo1prtext));
    return false;
}

bool Pellidesk::beginChange(std::optional<CategoryLock>& lock, bool mayAsk)
{
    if (combo1prtext.isEmpty())
        return true;
    if (!lockCategory(lock, categoryFolder(combo1prtext))) {
        if (mayAsk)
            message(pellideskText::categoryBusy.arg(combo1prtext));
        return false;
    }
    catchUp(mayAsk);
    return true;
}

QByteArray Pellidesk::catalogueStamp() const
{
    const QString path = categoryFolder(combo1prtext) + QString::fromUtf16(catalogueFileName);
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArrayLiteral("none");
    // Not opened: a pipe would keep the window waiting.
    if (!info.isFile())
        return QByteArrayLiteral("no file");
    const std::optional<QByteArray> bytes = textfile::readBytes(path);
    return bytes ? QByteArrayLiteral("file:") + *bytes : QByteArrayLiteral("unreadable");
}

void Pellidesk::dropEdits()
{
    m_catalogueChanged = false;
    m_unwritten.clear();
}

void Pellidesk::noteWritten()
{
    m_catalogueChanged = false;
    m_damage = CatalogueDamage();
    m_unwritten.clear();
    m_catalogueStamp = catalogueStamp();
}

bool Pellidesk::catchUp(bool mayAsk)
{
    if (combo1prtext.isEmpty())
        return false;
    const QByteArray now = catalogueStamp();
    // Only a catalogue another window wrote is taken: a file gone, or something else in its place, holds none, and
    // the window keeps its own (its write says what stands in the way).
    if (now == m_catalogueStamp || !now.startsWith("file:"))
        return false;
    const QString path = categoryFolder(combo1prtext) + QString::fromUtf16(catalogueFileName);
    // What this window holds of the catalogue replaced it holds by title: the selected title and the one being moved.
    const QString selected = m_selected ? m_selected->title : QString();
    const QString moving = movingTitle ? movingTitle->title : QString();
    CatalogueDamage damage;
    Catalogue taken = Catalogue::load(path, &damage);
    CaughtUp caught = catchUpWith(std::move(taken), damage, m_unwritten);
    const QString said = caught.notice(combo1prtext, path);
    m_catalogue = std::move(caught.catalogue);
    ++m_catalogueReading;
    m_damage = caught.damage;
    m_catalogueStamp = now;
    m_unwritten = std::move(caught.kept);
    m_catalogueChanged = !m_unwritten.empty();
    m_selected = foundAgain(m_catalogue, selected);
    movingTitle = foundAgain(m_catalogue, moving);
    emit catalogueChanged();
    if (mayAsk)
        message(said);
    else
        qWarning().noquote() << said;
    return true;
}

CatalogueNode* Pellidesk::standing(const QString& title)
{
    CatalogueNode* node = m_catalogue.find(title);
    if (!node)
        message(pellideskText::titleGone.arg(title) + pellideskText::changeNotMade);
    return node;
}

void Pellidesk::reportRecovery(const DocumentChange::Recovery& recovery)
{
    if (!recovery.setAside.isEmpty())
        message(pellideskText::changeSetAside.arg(m_categoryText, QDir::toNativeSeparators(recovery.setAside)));
}

bool Pellidesk::savetree()
{
    return writeCatalogue(true);
}

bool Pellidesk::writeCatalogue(bool leaving, const QString& undone)
{
    // A catalogue is written only when the user changed it, so one that was never edited keeps its file byte for
    // byte, whatever the reader made of it.
    if (combo1prtext.isEmpty() || !m_catalogueChanged)
        return true;
    const QString path = categoryFolder(combo1prtext) + QString::fromUtf16(catalogueFileName);
    // While another window holds the category the edit waits in this one.
    std::optional<CategoryLock> lock;
    while (!lockCategory(lock, categoryFolder(combo1prtext))) {
        if (!leaving) {
            message(pellideskText::catalogueBusyKept.arg(combo1prtext));
            return false;
        }
        const dialogs::Answer answer = dialogs::message(pellideskText::catalogueBusyLeaving.arg(combo1prtext),
                                                        dialogs::Buttons::YesNoCancel, {}, dialogs::Icon::Warning);
        if (answer == dialogs::Answer::No) {
            dropEdits();
            return true;
        }
        if (answer != dialogs::Answer::Yes)
            return false;
    }
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    // What another window wrote meanwhile is the catalogue this one writes its edits onto.
    catchUp(true);
    if (!m_catalogueChanged)
        return true;
    // A pipe or a device is not replaced by a catalogue (nor copied to a backup, which would wait on it); a folder
    // in its place makes the write fail, and the user chooses where the edit goes.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile() && !QFileInfo(path).isDir()) {
        message(pellideskText::catalogueNotAFile.arg(QDir::toNativeSeparators(path)));
        if (!leaving)
            return false;
        dropEdits();
        return true;
    }
    if (m_damage.isDamaged() && QFileInfo::exists(path)) {
        const QString backup = catalogueBackupPath(path);
        // Right after an edit a No only puts the write off: the edit stays in the window, and leaving the category
        // or closing the window asks again. There a No drops it, as the question says. A rename or a stored document
        // is undone at once when the catalogue file does not take it, and the question says so.
        const bool undoneAtOnce = !leaving && !undone.isEmpty();
        const dialogs::Answer answer = dialogs::message(
            QStringLiteral("目录文件“%1”读取时有误，有些标题未能读入，目录已被修改。\n"
                           "保存修改后的目录吗？原文件将保留为“%2”。\n%3")
                .arg(QDir::toNativeSeparators(path), QFileInfo(backup).fileName(),
                     leaving        ? QStringLiteral("选“否”放弃对目录的修改。")
                     : undoneAtOnce ? QStringLiteral("选“否”") + undone
                                    : QStringLiteral("选“否”暂不保存，修改留在窗口中，离开此类别或关闭窗口时再问。")),
            undoneAtOnce ? dialogs::Buttons::YesNo : dialogs::Buttons::YesNoCancel);
        if (answer == dialogs::Answer::Cancel || (answer == dialogs::Answer::No && !leaving))
            return false;
        if (answer == dialogs::Answer::No) {
            dropEdits();
            return true;
        }
        if (!QFile::copy(path, backup)) {
            message(QStringLiteral("无法保留原目录文件“%1”，目录未保存。").arg(QDir::toNativeSeparators(backup)));
            return false;
        }
    }
    QString error;
    if (m_catalogue.save(path, &error)) {
        noteWritten();
        return true;
    }
    // The edited catalogue exists only in the window now: the window stays with it until the user chose where it
    // goes (a retry once the folder can be written, another file, or nowhere).
    for (;;) {
        const dialogs::Answer answer = dialogs::message(
            pellideskText::catalogueSaveFailed.arg(QDir::toNativeSeparators(path), error),
            dialogs::Buttons::YesNoCancel, {}, dialogs::Icon::Warning);
        if (answer == dialogs::Answer::Yes) {
            if (m_catalogue.save(path, &error)) {
                noteWritten();
                return true;
            }
        } else if (answer == dialogs::Answer::No) {
            const std::optional<QString> chosen = dialogs::service().saveFile(
                pellideskText::catalogueSaveAsTitle, pellideskText::catalogueFilter, QDir::homePath(),
                QString::fromUtf16(catalogueFileName));
            if (chosen && m_catalogue.save(*chosen, &error)) {
                // The category's own file stays as it was; the edit is kept in the file chosen.
                dropEdits();
                return true;
            }
        } else {
            if (dialogs::message(pellideskText::discardCatalogueEdit.arg(combo1prtext), dialogs::Buttons::YesNo)
                != dialogs::Answer::Yes)
                return false;
            dropEdits();
            return true;
        }
    }
}

void Pellidesk::treedirload()
{
    const QString path = categoryFolder(m_categoryText) + QString::fromUtf16(catalogueFileName);
    // A rename or a stored document that a killed program left half done is finished or undone first, as the
    // catalogue file decides, so that every title finds its documents. One another window has in progress is its
    // own: it is left alone, and what this window reads is the catalogue before it or after it.
    reportRecovery(DocumentChange::settleFolder(categoryFolder(m_categoryText)));
    // Taken before the reading: a write between the two makes the next change read the file again.
    m_catalogueStamp = catalogueStamp();
    m_catalogue = Catalogue::load(path, &m_damage);
    ++m_catalogueReading;
    m_catalogueChanged = false;
    m_unwritten.clear();
    m_selected = nullptr;
    movingTitle = nullptr;
    emit catalogueChanged();
    if (m_damage.isDamaged())
        message(QStringLiteral("目录文件“%1”读取有误：\n%2\n目录未修改时不会改写该文件。")
                    .arg(QDir::toNativeSeparators(path), m_damage.findings().join(u'\n')));
}

void Pellidesk::cancelMoveIfGone()
{
    if (movingTitle && !m_catalogue.contains(movingTitle))
        movingTitle = nullptr;
    if (m_selected && !m_catalogue.contains(m_selected))
        m_selected = nullptr;
}

void Pellidesk::nodeClick(CatalogueNode* node)
{
    if (!node)
        return;
    // The click is held by its title from here: saving the shown document first, or the change the click places,
    // may take another window's catalogue, which frees the node clicked.
    const QString clicked = node->title;
    m_selected = node;
    if (savetotree) {
        savetotreesub(clicked);
        savetotree = false;
    } else if (movingTitle) {
        movesub(clicked);
        movingTitle = nullptr;
    } else if (newtile) {
        newtilesub(clicked);
        newtile = false;
    } else {
        const int reading = m_catalogueReading;
        if (!leaveDocument())
            return;
        // The catalogue taken meanwhile was shown and said; a title the other window renamed or deleted is no
        // longer there to be shown.
        if (reading != m_catalogueReading && !foundAgain(m_catalogue, clicked))
            return;
        const QString folder = categoryFolder(m_categoryText);
        const auto shown = showdocument(folder, clicked);
        if (shown) {
            if (shown->endsWith(QStringLiteral(".WPS"), Qt::CaseInsensitive))
                newandopen = true;
            else
                saveasfilename = *shown;
        } else {
            // Not an empty page a user would take for the document and write over: the pane says there is none.
            showNoDocument(clicked);
        }
    }
}

QString Pellidesk::askPlacement(bool withReplace)
{
    return dialogs::input(withReplace ? pellideskText::placementPromptWithReplace : pellideskText::placementPrompt,
                          pellideskText::placementTitle, QString())
        .value_or(QString());
}

namespace {

// The add and the move take only the exact answers "1", "2" and "3".
std::optional<Placement> exactPlacement(const QString& answer)
{
    if (answer == u"1")
        return Placement::Before;
    if (answer == u"2")
        return Placement::After;
    if (answer == u"3")
        return Placement::Child;
    return std::nullopt;
}

// The save reads its answer as a number, blanks allowed, rounded half to even; 4 replaces the clicked title.
std::optional<int> numericPlacement(const QString& answer)
{
    if (answer.isEmpty() || !runtime::isNumeric(answer))
        return std::nullopt;
    const double rounded = runtime::roundHalfEven(runtime::val(answer));
    if (rounded < 1 || rounded > 4)
        return std::nullopt;
    return int(rounded);
}

} // namespace

bool Pellidesk::checkNewTitle(const QString& title, const CatalogueNode* except, bool withDocuments)
{
    if (!isValidTitle(title)) {
        message(QStringLiteral("标题名称不能为空，也不能含有 \\ / : * ? \" < > | 等字符！"));
        return false;
    }
    if (CatalogueNode* existing = m_catalogue.find(title); existing && existing != except) {
        message(pellideskText::titleTaken.arg(existing->title));
        return false;
    }
    // A document of that name, whatever the catalogue says, is some title's: a store would replace it unasked.
    if (withDocuments && !documentFiles(categoryFolder(m_categoryText), title).isEmpty()) {
        message(pellideskText::titleTaken.arg(title));
        return false;
    }
    return true;
}

void Pellidesk::newtilesub(const QString& at)
{
    if (!categoryFree())
        return;
    const QString answer = askPlacement(false);
    if (answer.isEmpty())
        return;
    // At the root any answer makes the title its last sub-title: the root has no siblings.
    const CatalogueNode* clicked = m_catalogue.find(at);
    const bool atRoot = clicked && clicked == m_catalogue.root();
    std::optional<Placement> placement = atRoot ? std::optional<Placement>(Placement::Child) : exactPlacement(answer);
    if (!placement)
        return;
    std::optional<CategoryLock> lock;
    if (!beginChange(lock))
        return;
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    CatalogueNode* anchor = standing(at);
    if (!anchor || !checkNewTitle(treefilename))
        return;
    if (anchor == m_catalogue.root())
        placement = Placement::Child;
    m_catalogue.place(anchor, *placement, treefilename);
    m_unwritten.push_back({CatalogueEdit::Kind::Add, treefilename, at, *placement});
    editedCatalogue();
}

void Pellidesk::movesub(const QString& at)
{
    const QString title = movingTitle->title;
    if (!categoryFree())
        return;
    const auto placement = exactPlacement(askPlacement(false));
    const CatalogueNode* clicked = m_catalogue.find(at);
    const CatalogueNode* moving = m_catalogue.find(title);
    if (!placement || (clicked && clicked == m_catalogue.root()) || !moving)
        return;
    // Whether the user chose a place in the branch he moves, or the other window's catalogue put it there.
    const bool ownBranch = clicked && (clicked == moving || moving->isAncestorOf(clicked));
    std::optional<CategoryLock> lock;
    if (!beginChange(lock))
        return;
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    CatalogueNode* node = standing(title);
    CatalogueNode* anchor = node ? standing(at) : nullptr;
    if (!anchor || anchor == m_catalogue.root())
        return;
    const CatalogueEdit edit{CatalogueEdit::Kind::Move, title, at, *placement};
    if (const std::optional<EditRefusal> refusal = applyEdit(m_catalogue, edit)) {
        message(ownBranch ? QStringLiteral("不能把标题移到它自己或它的下级标题处！")
                          : refusal->text() + pellideskText::changeNotMade);
        return;
    }
    m_unwritten.push_back(edit);
    editedCatalogue();
}

bool Pellidesk::currentDocumentBytes(QString* extension, QByteArray* bytes, QString* error) const
{
    if (m_view == View::NoDocument) {
        *error = QStringLiteral("窗口中没有文档可存入目录。");
        return false;
    }
    if (m_current.kind == CurrentDocument::Kind::RichText) {
        *extension = QStringLiteral(".rtf");
        *bytes = m_richText.textRtf();
        return true;
    }
    *extension = documentExtension(m_current.path);
    if (extension->isEmpty()) {
        *error = QStringLiteral("只能保存 RTF、DOC、XLS、WPS、PPT、DWG 文档！");
        return false;
    }
    const std::optional<QByteArray> read = textfile::readBytes(m_current.path, error);
    if (!read)
        return false;
    *bytes = *read;
    return true;
}

void Pellidesk::savetotreesub(const QString& at)
{
    if (!categoryFree())
        return;
    const auto choice = numericPlacement(askPlacement(true));
    if (!choice)
        return;
    const CatalogueNode* clicked = m_catalogue.find(at);
    const bool atRoot = clicked && clicked == m_catalogue.root();
    const bool replacing = !atRoot && *choice == 4;
    const QString title = replacing ? at : treefilename;
    QString extension;
    QByteArray bytes;
    QString error;
    if (!currentDocumentBytes(&extension, &bytes, &error)) {
        message(error);
        return;
    }
    std::optional<CategoryLock> lock;
    if (!beginChange(lock))
        return;
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    // The title is checked against the catalogue as its file holds it now and against the folder's documents.
    CatalogueNode* anchor = standing(at);
    if (!anchor || (!replacing && !checkNewTitle(title, nullptr, true)))
        return;
    // The document is stored with the title: the title's documents of other types go once it is in place, and a
    // new title and its document are found together or not at all, whenever the program ends.
    const QString folder = categoryFolder(m_categoryText);
    const QString target = folder + title + extension;
    DocumentChange change(folder, title);
    change.lockHeldByCaller();
    change.put(title + extension, bytes);
    for (const QString& old : documentFiles(folder, title))
        change.drop(QFileInfo(old).fileName());
    const bool prepared = change.prepare(&error);
    reportRecovery(change.recovery());
    if (!prepared) {
        message(error);
        return;
    }
    const bool changedBefore = m_catalogueChanged;
    if (!replacing) {
        const Placement placement = atRoot || anchor == m_catalogue.root() ? Placement::Child : Placement(*choice);
        m_catalogue.place(anchor, placement, title);
        m_unwritten.push_back({CatalogueEdit::Kind::Add, title, at, placement});
        editedCatalogue(QStringLiteral("不存入，“%1”不加入目录。").arg(title));
    }
    if (!change.settle()) {
        // The catalogue file does not name the title: the title leaves the window again, and the document stays
        // where it was shown.
        if (CatalogueNode* placed = replacing ? nullptr : m_catalogue.find(title)) {
            m_catalogue.remove(placed);
            cancelMoveIfGone();
            if (m_catalogueChanged) {
                m_catalogueChanged = changedBefore;
                m_unwritten.pop_back();
            }
            emit catalogueChanged();
        }
        message(QStringLiteral("目录文件未保存，“%1”未存入目录。").arg(title));
        return;
    }
    treefilename = title;
    if (m_current.kind == CurrentDocument::Kind::File) {
        saveasfilename = target;
    } else {
        // The view now shows the title's document: Save writes further edits back to it.
        m_current.path = target;
        documentLoadedFrom(target);
    }
}

void Pellidesk::dirAdd()
{
    treefilename.clear();
    if (!categoryFree())
        return;
    const auto answer = dialogs::input(pellideskText::addPrompt, pellideskText::addTitle, QString());
    treefilename = answer.value_or(QString());
    if (treefilename.isEmpty())
        return;
    if (!checkNewTitle(treefilename)) {
        treefilename.clear();
        return;
    }
    if (m_catalogue.isEmpty()) {
        std::optional<CategoryLock> lock;
        if (!beginChange(lock)) {
            treefilename.clear();
            return;
        }
        const QScopedValueRollback<bool> holding(m_holdingCategory, true);
        // Another window gave the category its first title meanwhile: this one is placed as any other.
        if (m_catalogue.isEmpty()) {
            if (!checkNewTitle(treefilename)) {
                treefilename.clear();
                return;
            }
            m_catalogue.setRoot(treefilename);
            m_unwritten.push_back({CatalogueEdit::Kind::Root, treefilename, QString()});
            editedCatalogue();
            return;
        }
    }
    newtile = true;
}

void Pellidesk::dirDelete()
{
    if (!m_selected || !m_catalogue.contains(m_selected)) {
        message(QStringLiteral("请先选择欲删除的目录标题！"));
        return;
    }
    if (!categoryFree())
        return;
    const QString title = m_selected->title;
    if (dialogs::message(QStringLiteral("确实删除") + title, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        return;
    std::optional<CategoryLock> lock;
    if (!beginChange(lock))
        return;
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    CatalogueNode* node = standing(title);
    if (!node)
        return;
    m_catalogue.remove(node);
    m_selected = nullptr;
    cancelMoveIfGone();
    m_unwritten.push_back({CatalogueEdit::Kind::Delete, title, QString()});
    editedCatalogue();
}

void Pellidesk::dirModify()
{
    if (!m_selected || !m_catalogue.contains(m_selected) || m_selected->title.isEmpty()) {
        message(QStringLiteral("请先选择欲修改的目录标题！"));
        return;
    }
    if (!categoryFree())
        return;
    const QString old = m_selected->title;
    const auto answer = dialogs::input(QStringLiteral("请输入新的目录标题！"), QString(), old);
    if (!answer || answer->isEmpty() || *answer == old)
        return;
    const QString renamed = *answer;
    std::optional<CategoryLock> lock;
    if (!beginChange(lock))
        return;
    const QScopedValueRollback<bool> holding(m_holdingCategory, true);
    CatalogueNode* node = standing(old);
    if (!node || !checkNewTitle(renamed, node))
        return;
    // The documents follow their title; a name already taken by another file stops the rename before anything
    // is renamed.
    const QString folder = categoryFolder(m_categoryText);
    const QStringList files = documentFiles(folder, old);
    for (const QString& file : files) {
        const QString target = folder + renamed + documentExtension(file);
        if (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() != QFileInfo(file).canonicalFilePath()) {
            message(QStringLiteral("文件“%1”已存在，标题未修改！").arg(QFileInfo(target).fileName()));
            return;
        }
    }
    // The documents are written under the new name before the catalogue names it, and the old ones go after: a
    // program killed at any step leaves the title and its documents under one name. The view's edits of this
    // title's document go with it; another document shown in the view is never written over it.
    // Edits of a file another window changed since the view loaded it stay in the view: the file is renamed as it is.
    const bool viewEdits = m_view == View::RichText && m_current.kind == CurrentDocument::Kind::RichText
                           && m_documentEdited && holdsLoadedDocument(m_current.path);
    DocumentChange change(folder, renamed);
    change.lockHeldByCaller();
    change.replaces(old);
    for (const QString& file : files) {
        QByteArray bytes;
        if (viewEdits && m_current.path == file) {
            bytes = m_richText.textRtf();
        } else {
            QString error;
            const std::optional<QByteArray> read = textfile::readBytes(file, &error);
            if (!read) {
                message(error);
                return;
            }
            bytes = *read;
        }
        change.put(renamed + documentExtension(file), bytes);
        change.drop(QFileInfo(file).fileName());
    }
    QString error;
    if (change.movesDocuments()) {
        const bool prepared = change.prepare(&error);
        reportRecovery(change.recovery());
        if (!prepared) {
            message(error);
            return;
        }
    }
    const bool changedBefore = m_catalogueChanged;
    node->title = renamed;
    m_unwritten.push_back({CatalogueEdit::Kind::Rename, old, renamed});
    editedCatalogue(change.movesDocuments() ? QStringLiteral("不改名，标题仍为“%1”。").arg(old) : QString());
    if (change.movesDocuments() && !change.settle()) {
        // The catalogue file still names the old title, with its documents: so does the window.
        if (CatalogueNode* again = m_catalogue.find(renamed))
            again->title = old;
        if (m_catalogueChanged) {
            m_catalogueChanged = changedBefore;
            m_unwritten.pop_back();
        }
        emit catalogueChanged();
        message(QStringLiteral("目录文件未保存，标题“%1”未改为“%2”。").arg(old, renamed));
        return;
    }
    for (const QString& file : files) {
        const QString target = folder + renamed + documentExtension(file);
        if (m_current.path == file) {
            m_current.path = target;
            if (viewEdits)
                m_documentEdited = false;
        }
        if (saveasfilename == file)
            saveasfilename = target;
        // The shown document of this title follows it. Edits the rename did not carry (the file had been changed
        // by another window) stay measured against what the view loaded, so that Save refuses to write them over
        // the other window's text, which the rename carried byte for byte.
        if (m_documentFile == file) {
            if (viewEdits)
                documentLoadedFrom(target);
            else
                m_documentFile = target;
        }
    }
}

void Pellidesk::dirMove()
{
    if (!m_selected || !m_catalogue.contains(m_selected) || m_selected->title.isEmpty()) {
        message(QStringLiteral("请先选择欲移动的目录标题！"));
        return;
    }
    if (!categoryFree())
        return;
    movingTitle = m_selected;
    if (dialogs::message(QStringLiteral("请选择新的目录位置！"), dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        movingTitle = nullptr;
}

// --- Document pane -----------------------------------------------------------------------------------------

void Pellidesk::showRichFile(const QString& path)
{
    QString error;
    {
        const QScopedValueRollback<bool> placing(m_placingDocument, true);
        if (!m_richText.loadFile(path, &error))
            return;
    }
    documentLoadedFrom(path);
    m_current = {CurrentDocument::Kind::RichText, path};
    m_view = View::RichText;
    m_richText.setVisible(true);
    emit viewChanged();
}

void Pellidesk::showPreview(const QString& path)
{
    m_documentFile.clear();
    m_documentEdited = false;
    m_previewFile = path;
    m_current = {CurrentDocument::Kind::File, path};
    m_view = View::Preview;
    m_richText.setVisible(false);
    emit viewChanged();
}

std::optional<QString> Pellidesk::showdocument(const QString& folder, const QString& title)
{
    const auto found = findDocument(folder, title);
    if (!found)
        return std::nullopt;
    if (isRtf(*found))
        showRichFile(*found);
    else
        showPreview(*found);
    return found;
}

void Pellidesk::resetDocument()
{
    // An empty document in the default format: nothing of the previous document's headings carries over.
    const QScopedValueRollback<bool> placing(m_placingDocument, true);
    m_richText.setTextRtf(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0}"));
    m_richText.setVisible(true);
    m_view = View::RichText;
    m_documentEdited = false;
}

bool Pellidesk::holdsLoadedDocument(const QString& path) const
{
    // Not opened unless a plain file: a pipe would keep the window waiting, the category's lock held.
    return QFileInfo(path).isFile() && textfile::readBytes(path).value_or(QByteArray()) == m_documentLoaded;
}

void Pellidesk::documentLoadedFrom(const QString& path)
{
    m_documentFile = path;
    m_documentEdited = false;
    m_documentUntitled = false;
    m_documentLoaded = textfile::readBytes(path).value_or(QByteArray());
}

void Pellidesk::showNoDocument(const QString& title)
{
    m_documentFile.clear();
    m_documentEdited = false;
    m_current = {CurrentDocument::Kind::RichText, QString()};
    m_noDocumentText = pellideskText::noDocument.arg(title);
    m_view = View::NoDocument;
    m_richText.setVisible(false);
    emit viewChanged();
}

void Pellidesk::fileNew()
{
    if (!leaveDocument())
        return;
    newandopen = true;
    resetDocument();
    m_current = {CurrentDocument::Kind::RichText, QString()};
    m_documentFile.clear();
    m_documentUntitled = true;
    emit viewChanged();
}

void Pellidesk::fileOpen()
{
    if (!leaveDocument())
        return;
    const auto chosen = dialogs::service().openFile(QStringLiteral("打开"), openFilter, QString());
    if (!chosen || chosen->isEmpty())
        return;
    // Each type goes where it can be shown: RTF into the view, the others into the preview.
    if (isRtf(*chosen)) {
        QString error;
        {
            const QScopedValueRollback<bool> placing(m_placingDocument, true);
            if (!m_richText.loadFile(*chosen, &error))
                return;
        }
        // A document from elsewhere belongs to no title: Save asks for one.
        m_documentFile.clear();
        m_documentEdited = false;
        m_documentUntitled = true;
        m_current = {CurrentDocument::Kind::RichText, *chosen};
        m_view = View::RichText;
        m_richText.setVisible(true);
        emit viewChanged();
    } else {
        showPreview(*chosen);
    }
    saveasfilename = *chosen;
    newandopen = true;
}

void Pellidesk::toolbarOpen()
{
    if (!leaveDocument())
        return;
    const auto chosen = dialogs::service().openFile(QStringLiteral("打开"), toolbarOpenFilter, QString());
    if (!chosen || chosen->isEmpty())
        return;
    saveasfilename = *chosen;
    tulp = chosen->left(chosen->size() - 4);
    const QFileInfo base(tulp);
    if (showdocument(base.path(), base.fileName())) {
        newandopen = true;
        // Opened as a file, not through a title: Save asks for a title, as for any document from elsewhere.
        m_documentFile.clear();
        m_documentUntitled = true;
    }
}

void Pellidesk::askTitleForSave()
{
    const auto answer = dialogs::input(pellideskText::saveTitlePrompt, pellideskText::saveTitleTitle, QString());
    treefilename = answer.value_or(QString());
    if (!treefilename.isEmpty()) {
        if (isValidTitle(treefilename))
            savetotree = true;
        else
            checkNewTitle(treefilename);
    }
}

bool Pellidesk::writeDocumentBack(bool mayAsk)
{
    const auto say = [&](const QString& text) {
        if (mayAsk)
            message(text);
        else
            qWarning().noquote() << text;
        return false;
    };
    const QFileInfo info(m_documentFile);
    // A pipe or a device put where the document was is no document, refused as the catalogue's reader refuses one:
    // opened, it would keep the window waiting for a writer, the category's lock held.
    if (info.exists() && !info.isFile())
        return say(pellideskText::documentNotAFile.arg(info.fileName()));
    // The document's folder is a category's: its file is written while no other window changes the category.
    std::optional<CategoryLock> lock;
    if (!lockCategory(lock, info.absolutePath()))
        return say(pellideskText::documentBusy.arg(info.fileName()));
    // Written back only while its title stands and its file holds what the view loaded: otherwise it would make a
    // document no title leads to, or replace another window's document without a question.
    if (QDir(info.absolutePath()) == QDir(categoryFolder(combo1prtext))) {
        const QScopedValueRollback<bool> holding(m_holdingCategory, true);
        catchUp(mayAsk);
        const QString title = topicTitle(info.fileName());
        if (!m_catalogue.find(title))
            return say(pellideskText::documentGone.arg(title));
        if (!holdsLoadedDocument(m_documentFile))
            return say(pellideskText::documentChanged.arg(info.fileName()));
    }
    QString error;
    if (!m_richText.saveFile(m_documentFile, &error))
        return say(error);
    m_current.path = m_documentFile;
    documentLoadedFrom(m_documentFile);
    return true;
}

bool Pellidesk::leaveDocument()
{
    if (!m_documentEdited || m_view != View::RichText || (m_documentFile.isEmpty() && !m_documentUntitled))
        return true;
    // A title's document is named by its title, one from elsewhere by its file's name.
    const bool untitled = m_documentFile.isEmpty();
    const QString name = !untitled ? pellideskText::editedName.arg(topicTitle(QFileInfo(m_documentFile).fileName()))
                         : m_current.path.isEmpty()
                             ? pellideskText::newDocumentName
                             : pellideskText::editedName.arg(QFileInfo(m_current.path).fileName());
    switch (dialogs::message(pellideskText::documentEditedQuestion.arg(name), dialogs::Buttons::YesNoCancel)) {
    case dialogs::Answer::Yes:
        if (!untitled)
            return writeDocumentBack();
        // Saved as Save saves it: under the title asked for, placed by the next click on the catalogue. Until then
        // the document stays, whatever the answer to the title.
        askTitleForSave();
        newandopen = false;
        return false;
    case dialogs::Answer::No:
        m_documentEdited = false;
        return true;
    default:
        return false;
    }
}

void Pellidesk::fileSave()
{
    if (m_view != View::RichText)
        return;
    // A title's document goes back to its own file; a new document, or one from elsewhere, is given a title.
    if (!m_documentFile.isEmpty()) {
        if (m_documentEdited)
            writeDocumentBack();
        newandopen = false;
        return;
    }
    if (newandopen)
        askTitleForSave();
    newandopen = false;
}

void Pellidesk::toolbarSave()
{
    if (m_view == View::RichText && !m_documentFile.isEmpty()) {
        if (m_documentEdited)
            writeDocumentBack();
        newandopen = false;
        return;
    }
    if (newandopen)
        askTitleForSave();
    newandopen = false;
}

void Pellidesk::fileSaveAs()
{
    askTitleForSave();
    newandopen = false;
}

void Pellidesk::editCopy()
{
    if (m_view == View::RichText && m_richText.selLength() > 0)
        editstr = m_richText.selRtf();
}

void Pellidesk::editCut()
{
    if (m_view == View::RichText && m_richText.selLength() > 0) {
        editstr = m_richText.selRtf();
        m_richText.setSelText(QString());
    }
}

void Pellidesk::editPaste()
{
    if (m_view == View::RichText && !editstr.isEmpty())
        m_richText.setSelRtf(editstr);
}

void Pellidesk::editDelete()
{
    if (m_view == View::RichText && m_richText.selLength() > 0)
        m_richText.setSelText(QString());
}

void Pellidesk::insertWordDocument()
{
    if (m_view != View::RichText)
        return;
    const auto chosen = dialogs::service().openFile(QStringLiteral("插入WORD文档"),
                                                    QStringLiteral("WORD文档 (*.doc *.docx)"), QString());
    if (!chosen || chosen->isEmpty())
        return;
    // No object can be embedded here: the document's text is inserted at the caret.
    QString error;
    const auto text = documentText ? documentText(*chosen, &error) : std::nullopt;
    if (!text) {
        message(error.isEmpty() ? QStringLiteral("无法读取文档：%1").arg(*chosen) : error);
        return;
    }
    m_richText.setSelText(*text);
}

// --- Topic index -------------------------------------------------------------------------------------------

void Pellidesk::listload()
{
    for (const QString& name : topicFiles(categoryFolder(m_categoryText)))
        m_topics << topicTitle(name);
    emit topicsChanged();
}

void Pellidesk::runSearch(const QString& text)
{
    m_searchText = text;
    m_topics = searchTopics(categoryFolder(m_categoryText), text);
    m_topicsEnabled = !m_topics.isEmpty();
    if (m_topics.isEmpty())
        m_topics << pellideskText::noTopicFound;
    emit topicsChanged();
}

void Pellidesk::searchChanged(const QString& text)
{
    runSearch(text.trimmed());
}

void Pellidesk::searchEnter(const QString& text)
{
    runSearch(text);
}

void Pellidesk::topicChosen(const QString& title)
{
    if (!m_topicsEnabled || !leaveDocument())
        return;
    const auto shown = showdocument(categoryFolder(m_categoryText), title);
    if (!shown)
        return;
    if (shown->endsWith(QStringLiteral(".WPS"), Qt::CaseInsensitive))
        newandopen = true;
    else
        saveasfilename = *shown;
}

void Pellidesk::tabClicked(int tab)
{
    if (tab == mintCurFrame)
        return;
    mintCurFrame = tab;
    emit frameChanged();
    if (tab == 2)
        runSearch(QString());
}

} // namespace consult
