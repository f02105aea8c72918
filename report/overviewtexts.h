#pragma once
// The overview values the report types and the two paragraphs in which the report adds to an overview value: the
// groundwater paragraph (the 水文地质条件 value and the range of groundwater depths measured in the boreholes) and
// the bearing-stratum paragraph (a recommendation built from the layer narrative's summaries when 基础持力层 names
// layer numbers, else the typed values).

#include "report/reportstate.h"

#include "core/fieldlabels.h"
#include "project/projectdocument.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace report {

// An overview value, trimmed; the project name without the "+++动探工程+++" marker. Empty when the overview lacks
// it.
QString readoverviewline(const project::ProjectDocument& project, fieldlabels::Overview value);

// An overview value as the report types it among sentences of its own: each paragraph the value makes ("//") ends
// with a mark, the user's where he typed one, else "。", and the last with `mark` ("，" where the report's sentence goes
// on from the value), so that the report's next words never run onto the value's last one. Blanks before a "//" stay
// after the mark; an empty value stays empty.
QString endedvalue(const QString& value, QChar mark = u'。');

// The shallowest and the deepest groundwater depth measured in the boreholes, as typed: only numeric depths count,
// and none of 1000 and more gives the shallowest. Nothing when no borehole met groundwater.
struct GroundwaterDepths {
    QString low;
    QString high;
};
std::optional<GroundwaterDepths> groundwaterdepths(const project::ProjectDocument& project);

// The 水文地质条件 value (endedvalue) followed, when any borehole met groundwater (groundwaterdepths), by
// "勘察期间地下水水位埋深" low "～" high "m。".
QString buildgroundwatertext(const project::ProjectDocument& project);

struct BearingStratumText {
    QString paragraph;      // holds CR LF between the recommendation and its details
    QString bearingstratum; // the recommended layers' texts joined by "、"; empty when the value names no layers
};

// The paragraph for the 基础持力层 value `value` and the 基础型式 value `foundation`. A value of layer numbers
// joined by "+" ("4", "4+5", "4 + 5") becomes the recommendation, with the depth of the stratum's top, its
// thickness, the overlying and the underlying layers (judged against the first number); a layer named in the value
// is never listed as over- or underlying. Any other value — a sentence, a part that is no number, or a number that
// is no layer of the project — is typed as written, followed by the foundation type on a line of its own. The
// values end as the report's sentences do (endedvalue).
// `summaries` holds one summary per item of `chlist`.
BearingStratumText buildbearingstratumtext(const QString& value, const QString& foundation,
                                           const QStringList& chlist, const QList<LayerSummary>& summaries);

} // namespace report
