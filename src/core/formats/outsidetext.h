// Text that comes from outside the program (a file's name, an archive
// entry's, a game's name as an emulator reports it, a version a file
// claims) made fit to stand inside the program's own sentences. Such text
// may hold what changes how the text around it reads: a right-to-left
// override that turns "exe.png" into the name of a picture, a line break or
// a tab that moves what follows, a name of thousands of characters that
// pushes everything else off the screen.
#pragma once

#include <QString>

namespace Core {

// The most characters of outside text a message shows: a long path fits,
// whole; a longer one is cut in its middle.
inline constexpr qsizetype ShownMost = 160;

// `text` with every character that would act on the text around it made
// visible: controls (tabs and line breaks among them) as their pictures
// (U+2409 for a tab), and line and paragraph separators and the marks that
// reorder text (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069)
// as U+FFFD. Everything else stays as it is.
QString visibleText(const QString &text);

// visibleText(text), cut in the middle to at most `most` characters with
// "…" in place of what is left out (never between the halves of a
// character outside the Basic Multilingual Plane).
QString shownText(const QString &text, qsizetype most = ShownMost);

} // namespace Core
