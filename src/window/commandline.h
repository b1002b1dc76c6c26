// The editor's command line: orbandel-editor [options] [FILE], where the
// options are the program's own (--help, --version, --retroarch[=HOST:PORT])
// and every option Qt
// programs take (-platform, -style, -reverse, -session, -display, ...).
//
// Reading it decides everything before a window exists: whether the program
// only prints its help or version, or refuses the arguments with a usage
// message, or shows its window and then opens FILE.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class EditorWindow;

struct CommandLine {
    // Set when the program ends at once, without a window: 0 after --help or
    // --version, UsageError after arguments it cannot take.
    std::optional<int> exitCode;
    QString out; // for standard output
    QString err; // for standard error
    QString file; // the save state to open once the window shows, absolute; may be empty
    // The RetroArch to connect to once the window shows, in place of a file
    // ("127.0.0.1:55355"); empty for none.
    QString retroArch;

    static constexpr int UsageError = 2;
};

// `arguments` as QCoreApplication::arguments() gives them: the program first.
// Qt's own options are taken out first, with their values, whether Qt has
// already taken them (once the application exists) or not (before it does,
// and those of a platform other than the one in use).
CommandLine readCommandLine(const QStringList &arguments);

// `arguments` less the options that Qt's application classes and their
// platforms take, with the values that belong to them, as Qt reads them: one
// dash or two, `-style=NAME` or `-style NAME`. Nothing after "--" is taken.
QStringList withoutQtOptions(const QStringList &arguments);

// Shows the window and, once it is up, opens the line's file there as File >
// Open opens a picked file, or connects to its RetroArch as File > Connect to
// RetroArch does; a refusal is shown over the window.
void showAndOpen(EditorWindow &window, const CommandLine &line);

// Where the platform lets people see it: what the command line asked for
// (help, the version) or why it was refused. A terminal's standard output and
// error; on Windows, where a program with a window has no console, a message
// box unless the program was started from a console or with its output
// taken (as QCommandLineParser does for such programs).
void showAnswer(const CommandLine &line);
