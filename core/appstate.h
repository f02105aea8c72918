#pragma once
// The state every part of the program shares through the main window. Each field keeps the name the program's
// users and its other modules know it by; the module that sets a field tells its meaning in detail.

#include "core/keyedtexts.h"
#include "core/partnames.h"
#include "core/pendingentry.h"

#include <QString>

struct AppState {
    // Project and open part.
    QString caption;                 // the main window's caption as the last start, open, save or new project left it
    int saveprompt = 0;              // 100: the project-file writer may write; 0: it may not
    bool richtextbox1change = false; // the project changed since it was loaded or saved
    QString gcmc;                    // the project name, the overview's "工程名称：" value
    QString savertfname;             // name of the open part; also its section-cache file's base name
    int combo1listindex = 0;         // part-selector index of the open part
    // The part the part selector shows: the open part, except while a switch is being decided, when it is the part
    // the switch was asked for. The operations set it (showselectedpart, core/editorsurface.h); the selector only
    // shows it.
    int selectedpart = 0;

    // The borehole index: collar X, collar Y, collar elevation, log scale and hole depth by borehole number.
    KeyedTexts xcollection;
    KeyedTexts ycollection;
    KeyedTexts gcollection;
    KeyedTexts bcollection;
    KeyedTexts scollection;

    // Borehole entry.
    QString fcfhprompt;  // the field label nearest before the editor's caret
    PendingEntry pending; // the entry in the editor not settled yet
    // The field the user works in: a category of core/fieldlabels.h, or the overview's or the sections' name while
    // that part is open. The Enter key, the series bookkeeping and the phrase panel act on it; the window's field
    // selector only shows it. It changes through showfield (entry/fieldcontext.h).
    QString currentfield = partnames::overview();

    // The program paths `acaddir`, `worddir` and `exceldir` are kept once, in the settings record the main
    // window owns, since that is where they are read from and written to; the process id of the CAD program the
    // program started last (`ReturnValue`) is the window's, beside the follow-ups that address it.
};

// Keeps the change flag over code that reloads the editor: a document the program puts there is no edit of the
// user's. The flag is given back when the keeper goes, unless the code has dismissed it because what happened since
// does count as a change.
class ChangeFlagKeeper {
public:
    explicit ChangeFlagKeeper(AppState& state) : m_state(state), m_kept(state.richtextbox1change) {}
    ~ChangeFlagKeeper()
    {
        if (m_armed)
            m_state.richtextbox1change = m_kept;
    }
    ChangeFlagKeeper(const ChangeFlagKeeper&) = delete;
    ChangeFlagKeeper& operator=(const ChangeFlagKeeper&) = delete;
    void dismiss() { m_armed = false; }

private:
    AppState& m_state;
    bool m_kept;
    bool m_armed = true;
};

// The remembered values of the continuous penetration entry: penetration per reading and start depth of the series
// being entered, and of the last one. The main window's load sets them to 10, 0, 0 and 10.
struct DptSeriesMemory {
    float dptpenetration = 0;
    float dptstartdepth = 0;
    float dptlastpenetration = 0;
    float dptlaststartdepth = 0;
    // The next renumbering rewrites the depths whatever the remembered values say: a reading was inserted or
    // deleted. Kept apart from the remembered start depth, which may be any depth at all.
    bool dptforcerenumber = false;
    // The start depth last remembered was not a number, so no depth compares equal to it.
    bool dptstartnotnumeric = false;
};

