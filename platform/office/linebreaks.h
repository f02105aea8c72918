#pragma once
// Where a line may break in a list of numbers.
//
// The report lists boreholes as "ZK2、ZK3、ZK5…": numbers of Latin letters and digits joined by the ideographic
// comma. Word breaks a line after any "、", but LibreOffice's line breaking finds no break between "、" and a letter
// or digit, so it takes a list of a hundred boreholes for one word: the line before it is spread over the whole
// measure, and the list, longer than a line, is cut wherever the line ends, inside a number ("ZK7" / "3") or before
// a "、". A zero-width space after each such "、" is a break opportunity every word processor honours and nobody
// sees: the list then breaks after a comma, never inside a number, and no line starts with "、".
//
// The cause lies in LibreOffice's own line-breaking rules, not in how the runs are marked: the runs carry no East
// Asian font hint, and their Latin text is marked en-US (the templates' default). ICU's line breaking, by itself,
// does break between "、" and a letter; LibreOffice 7.4 breaks a list the same way whether its Latin text is marked
// en-US, de-DE or no language, with or without a hint, whatever the East Asian language; marked Chinese, Japanese or
// Korean, its Latin letters and digits are set like ideographs and break between any two ("Z" / "K12"); the
// forbidden characters a .docx may declare (w:noLineBreaksBefore/After) are not read. So no marking of the runs gives
// the break: it has to be a character.

#include <pugixml.hpp>

namespace office {

// Puts a zero-width space after every "、" directly followed by a Latin letter or a digit in the text under
// `root`; a comma that has one already is left as it is.
void allowBreaksAfterListCommas(pugi::xml_node root);

} // namespace office
