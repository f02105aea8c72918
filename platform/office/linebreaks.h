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
// declare forbidden characters to LibreOffice (it does not read w:noLineBreaksBefore/After). So the Latin text of a
// run holding such a list is marked Tibetan (China): the text stays as typed, Word breaks it as before, and
// LibreOffice breaks it after the commas as Word does. The marking's other effects are on spelling and hyphenation,
// which borehole numbers have no use for.

#include <pugixml.hpp>

namespace office {

// Marks as Tibetan (w:lang w:val="bo-CN") the Latin text of every run under `root` that holds a letter or digit of a
// word standing beside a "、" directly followed by a Latin letter or digit — within a paragraph, across runs too.
// The text is not changed; a run marked already is left as it is.
void allowBreaksAfterListCommas(pugi::xml_node root);

} // namespace office
