#pragma once
// How steep the ground and the layer tops are, from the geological sections: every two boreholes that stand next to
// each other in a section give a slope, the difference of their elevations over the spacing between them. The
// terrain text takes the collar elevations of the section lines; the layer narrative takes a layer's top elevations
// in the boreholes that hold the layer. The slopes are then told in whole degrees.
//
// A pair needs both elevations and a spacing that is a number; a spacing of 0 counts as 0.5 m, the least a
// surveyor would stake out, so two boreholes entered at one spot do not make an infinite slope. The last borehole
// of one section is never paired with the first of the next.

#include "project/projectdocument.h"
#include "report/reportstate.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace report {

// The elevation a slope is taken from at a borehole of a section, or nothing when that borehole does not count.
using SectionElevation = std::function<std::optional<float>(const project::ProjectDocument::SectionHole&)>;

// The slopes of all neighbouring pairs, sections in order, in single precision as the field logs keep elevations.
QList<float> sectionslopes(const QList<project::ProjectDocument::Section>& sections, const SectionElevation& elevation);

// The slopes as angles in degrees, from the largest to the smallest.
QList<double> slopeangles(const QList<float>& slopes);

// The angle that stands for the usual slope: a third of the way down from the steepest.
qsizetype typicalslopeindex(qsizetype count);

// A value made whole as reports round: to the nearest integer, halves to the even one.
QString wholedegrees(double angle);

// The sentence on the slope of a layer's top: empty when no two neighbouring boreholes both hold the layer.
QString layertopslopesentence(const QList<LayerTop>& tops, const QList<project::ProjectDocument::Section>& sections);
// The same from the slopes themselves.
QString layertopslopesentence(const QList<float>& slopes);

} // namespace report
