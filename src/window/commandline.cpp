#include "commandline.h"

#include "frmeditor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Shows the lives, coins, dragon coins and stars kept in a save state, to change them."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    //: The name of the program's one argument, in its usage line.
    const QString argumentName = QCoreApplication::translate("CommandLine", "FILE");
    parser.addPositionalArgument(argumentName, QCoreApplication::translate("CommandLine", "The save state to open."),
                                 u'[' + argumentName + u']');

    CommandLine line;
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.positionalArguments().size() > 1)
        error = QCoreApplication::translate("CommandLine", "Name one file at most.");
    else if (parser.positionalArguments().size() == 1 && parser.positionalArguments().first().isEmpty())
        error = QCoreApplication::translate("CommandLine", "The file name is empty.");

    const QString program = QStringLiteral("orbandel-editor");
    if (!error.isEmpty()) {
        line.exitCode = CommandLine::UsageError;
        line.err = program + QStringLiteral(": ") + error + u'\n'
                   + QCoreApplication::translate("CommandLine", "Usage: %1 [%2]\n"
                                                                "Try \"%1 --help\" for more.\n")
                         .arg(program, argumentName);
    } else if (parser.isSet(help)) {
        line.exitCode = 0;
        line.out = parser.helpText();
    } else if (parser.isSet(version)) {
        line.exitCode = 0;
        line.out = program + u' ' + QCoreApplication::applicationVersion() + u'\n';
    } else if (!parser.positionalArguments().isEmpty()) {
        // Absolute, so that the name stays right whatever the working folder
        // becomes and the message names the file in full.
        line.file = QDir::current().absoluteFilePath(parser.positionalArguments().first());
    }
    return line;
}

void showAndOpen(frmEditor &window, const QString &file)
{
    window.show();
    if (file.isEmpty())
        return;
    // Queued, so the window is up before a message can show over it.
    QTimer::singleShot(0, &window, [&window, file] { window.openFile(file); });
}
