#pragma once
// The CAD program's start-up LISP: what the program draws for a project is decided by LISP that the CAD program
// loads by itself at every start. MIRT ships that LISP as pieces in the data root's Quorvane/mirtcad/ and joins the
// pieces chosen by the release and the two sheet styles into the release's support file in the CAD folder. The
// pieces are opaque: they are joined byte for byte, never parsed or re-encoded, and only the support file is written.

#include <QByteArray>
#include <QString>

#include <functional>

namespace settings {
struct DrawingOptionSet;
}

namespace cad {

// The folder of the shipped pieces in the data root, ending in "/".
QString lispPiecesFolder();

// The start text the system configuration composes with: a LISP comment marker without a line break, so that the
// first line of the release piece becomes part of the comment (release pieces begin with a line that may be lost).
inline constexpr char configurationStartText[] = ";;MR";

// The composed text: the start text, the release piece of `acaddir`'s class, pmt<sectionsheetstyle>.lsp,
// zzt<logsheetstyle>.lsp and ppandp.lsp, each whole as stored and nothing between or after them. A piece that is
// missing, empty or unreadable adds nothing. `progress`, when given, receives 25, 40, 65 and 85 as the pieces are
// taken.
QByteArray composeStartupLisp(const QByteArray& startText, const QString& acaddir, int sectionsheetstyle,
                              int logsheetstyle, const QString& piecesFolder = lispPiecesFolder(),
                              const std::function<void(int)>& progress = {});

// Composes the text and replaces the content of the release's support file in the CAD folder (`acadsupportfile`)
// with it, atomically. Only an existing file is replaced: without one nothing is written anywhere. Nothing is
// reported to the user; `progress` receives 10, 25, 40, 65, 85 and 95 whatever happens. True when the support file
// was written (for the callers' tests; the dialogs go on either way).
bool CadStartupLispInstaller(const QByteArray& startText, const QString& acaddir, const settings::DrawingOptionSet& options,
                             const std::function<void(int)>& progress = {},
                             const QString& piecesFolder = lispPiecesFolder());

} // namespace cad
