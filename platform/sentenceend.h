#pragma once
// The one way a text the user typed is joined to the sentence the program writes after it: a description or an
// overview value typed without a final mark would run into the program's next word.

#include <QString>
#include <QStringView>

// Whether `text` ends with a mark of its own: a stop, a comma, a colon, an ellipsis, full or half width.
inline bool endswithmark(QStringView text)
{
    static const QString marks = QStringLiteral("，。；、：,.;:！!？?…");
    return !text.isEmpty() && marks.contains(text.back());
}

// `text` with `mark` after it, so that what follows starts a clause (`mark` "，") or a sentence ("。") of its own;
// an empty text, or one that ends with a mark of its own, is kept as typed.
inline QString endedwith(const QString& text, QChar mark)
{
    return text.isEmpty() || endswithmark(text) ? text : text + mark;
}
