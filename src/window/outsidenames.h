// Names that come from outside the program (files, archive entries, the game
// RetroArch runs) as the window's controls show them: every character that
// would act on the text around it made visible (Core::visibleText), cut in
// the middle where the control has no room for the whole, and whole in a
// tooltip that stays on the screen.
#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QWidget;

// `text` made visible and cut in the middle to at most `width` pixels.
QString fittedName(const QString &text, const QFontMetrics &metrics, int width);

// `format` with `names` (outside text) in its %1, %2, … and nothing else to
// fill, each name made visible and, where the whole would be wider than
// `width` pixels, the names cut in the middle until it fits: a short one
// keeps its share for the others. `*cut` (where given) says whether any was.
QString fittedSentence(const QString &format, const QStringList &names, const QFontMetrics &metrics, int width,
                       bool *cut = nullptr);

// A tooltip showing `lines` whole as plain text, never as markup: each line
// made visible and broken where it would be wider than the screen `near`
// stands on, and cut in the middle where there would be more lines than
// that screen holds.
QString wholeToolTip(const QStringList &lines, const QWidget *near);
