#pragma once
// Where a line may break in a list of numbers.
//
// The report lists boreholes as "ZK2、ZK3、ZK5…": numbers of Latin letters and digits joined by the ideographic
// comma. Word breaks a line after any "、". LibreOffice (7.4) looks for a break with the rules of the language of the
// text where the line overflows, which in such a list is a number's letters and digits:
// - for Chinese, Japanese and Korean it breaks between any two characters but forbidden ones, so a number marked
//   Chinese is cut ("Z" / "K12");
// - for most languages, English among them, it uses rules of its own, written to Unicode's line breaking of 2006:
//   they hold a closing punctuation mark (class CL, to which "、" belongs) together with a letter or digit that
//   follows it. The list "ZK1、ZK2、…" is one word to them: the line before it is spread over the whole measure, and
//   a list longer than a line is cut wherever the line ends, inside a number or before a "、";
// - for Tibetan, Dzongkha, Lao and Khmer it takes ICU's rules, today's Unicode line breaking, which hold only a
//   closing bracket so: they break after "、", never inside "ZK12", never before a "、".
// The choice follows the language alone: an East Asian hint, the paragraph's East Asian settings (kinsoku, word wrap,
// hanging punctuation, auto spacing) and the document's compatibility settings leave it as it is, and a .docx cannot
// declare forbidden characters to LibreOffice (it does not read w:noLineBreaksBefore/After). So the Latin text of
// such a list is marked Tibetan (China): the text stays as typed, Word breaks it as before, and LibreOffice breaks
// it after the commas as Word does. The marking's other effects are on spelling and hyphenation, which borehole
// numbers have no use for, and only the list is marked: it is split off into runs of its own, so that Latin text
// beside it in the same run (a genesis symbol, a unit the engineer typed) keeps its language.

#include <pugixml.hpp>

namespace office {

// Marks as Tibetan (w:lang w:val="bo-CN") the lists under `root`: each word of letters and digits standing beside a
// "、" directly followed by a Latin letter or digit, with the commas between two such words — within a paragraph,
// across runs too. A run holding more than a list is split at the list's ends, into runs of the same properties,
// and only the list's runs are marked. The text is not changed; a list's run marked already is left as it is.
void allowBreaksAfterListCommas(pugi::xml_node root);

} // namespace office
