// The editor's command line: orbandel-editor [FILE].
//
// Reading it decides everything before a window exists: whether the program
// only prints its help or version, or refuses the arguments with a usage
// message, or shows its window and then opens FILE.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class frmEditor;

struct CommandLine {
    // Set when the program ends at once, without a window: 0 after --help or
    // --version, UsageError after arguments it cannot take.
    std::optional<int> exitCode;
    QString out; // for standard output
    QString err; // for standard error
    QString file; // the save state to open once the window shows, absolute; may be empty

    static constexpr int UsageError = 2;
};

// `arguments` as QCoreApplication::arguments() gives them: the program first.
CommandLine readCommandLine(const QStringList &arguments);

// Shows the window and, once it is up, opens `file` there as File > Open
// opens a picked file; a refusal is shown over the window.
void showAndOpen(frmEditor &window, const QString &file);
