#include "commandline.h"

#include "editorwindow.h"

#include "live/retroarchlink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <array>

namespace {

// How the program is named in its help and its usage messages alike,
// wherever it was started from.
const QString Program = QStringLiteral("orbandel-editor");

// The usage line, the help's first and the one after a wrong command line.
QString usage(const QString &program, const QString &argumentName)
{
    //: The usage line; %1 is the program, %2 the name of its argument.
    return QCoreApplication::translate("CommandLine", "Usage: %1 [options] [%2]").arg(program, argumentName);
}

// The options that Qt's own classes take out of the arguments: QCoreApplication,
// QGuiApplication, QApplication, and the X11 platform, whose options stay in
// the arguments when another platform runs.
struct QtOption {
    const char *name;
    bool takesValue; // the next argument; also -name=VALUE where Qt takes that form
    bool equalsForm;
};
constexpr std::array<QtOption, 24> QtOptions{{
    {"qmljsdebugger", true, true},
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowtitle", true, false},
    {"qwindowicon", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"testability", false, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    {"qdevel", false, false},
    {"qdebug", false, false},
    // The X11 platform's.
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
}};

} // namespace

QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (i == 0 || !argument.startsWith(u'-') || argument == u"-") {
            kept << argument;
            continue;
        }
        if (argument == u"--") {
            kept << arguments.mid(i);
            break;
        }
        const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
        bool taken = false;
        for (const QtOption &option : QtOptions) {
            const QLatin1StringView optionName(option.name);
            if (name == optionName) {
                taken = true;
                if (option.takesValue && i + 1 < arguments.size())
                    ++i;
                break;
            }
            if (option.equalsForm && name.startsWith(optionName + u'=')) {
                taken = true;
                break;
            }
        }
        if (!taken)
            kept << argument;
    }
    return kept;
}

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Shows the lives, coins, dragon coins and stars kept in a save state, to change them."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "Show the version and end."));
    const QCommandLineOption retroArch(
        QStringLiteral("retroarch"),
        QCoreApplication::translate("CommandLine",
                                    "Show the counters of the game RetroArch is running, through its network "
                                    "commands: at 127.0.0.1:55355, or at HOST:PORT with --retroarch=HOST:PORT."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(retroArch);
    //: The name of the program's one argument, in its usage line.
    const QString argumentName = QCoreApplication::translate("CommandLine", "FILE");
    parser.addPositionalArgument(argumentName, QCoreApplication::translate("CommandLine", "The save state to open."),
                                 u'[' + argumentName + u']');

    // --retroarch=HOST:PORT is the option with an address of its own: the
    // parser knows it as an option without a value.
    QStringList kept = withoutQtOptions(arguments);
    std::optional<QString> address;
    const qsizetype end = kept.indexOf(QStringLiteral("--"));
    for (qsizetype i = 1; i < (end < 0 ? kept.size() : end); ++i) {
        if (kept[i].startsWith(QStringLiteral("--retroarch="))) {
            address = kept[i].sliced(12);
            kept[i] = QStringLiteral("--retroarch");
        }
    }

    CommandLine line;
    QString error;
    if (!parser.parse(kept))
        error = parser.errorText();
    else if (parser.isSet(retroArch) && address && !Live::targetOf(*address))
        //: %1 is what followed --retroarch=.
        error = QCoreApplication::translate("CommandLine",
                                            "“%1” is not an address of RetroArch: name HOST or HOST:PORT.")
                    .arg(*address);
    else if (parser.isSet(retroArch) && !parser.positionalArguments().isEmpty())
        error = QCoreApplication::translate("CommandLine", "Name a file or --retroarch, not both.");
    else if (parser.positionalArguments().size() > 1)
        error = QCoreApplication::translate("CommandLine", "Name one file at most.");
    else if (parser.positionalArguments().size() == 1 && parser.positionalArguments().first().isEmpty())
        error = QCoreApplication::translate("CommandLine", "The file name is empty.");

    if (!error.isEmpty()) {
        line.exitCode = CommandLine::UsageError;
        line.err = Program + QStringLiteral(": ") + error + u'\n' + usage(Program, argumentName) + u'\n'
                   //: After the usage line, when the command line was wrong; %1 is the program.
                   + QCoreApplication::translate("CommandLine", "Try “%1 --help” for more.").arg(Program) + u'\n';
    } else if (parser.isSet(help)) {
        line.exitCode = 0;
        // Qt's help names the program as it was started (a path, say); the
        // first line is the program's own, naming it as the usage message does.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u'\n'), usage(Program, argumentName));
        line.out = text;
    } else if (parser.isSet(version)) {
        line.exitCode = 0;
        line.out = Program + u' ' + QCoreApplication::applicationVersion() + u'\n';
    } else if (parser.isSet(retroArch)) {
        line.retroArch = Live::textOf(address ? *Live::targetOf(*address) : Live::Target());
    } else if (!parser.positionalArguments().isEmpty()) {
        // Absolute, so that the name stays right whatever the working folder
        // becomes and the message names the file in full.
        line.file = QDir::current().absoluteFilePath(parser.positionalArguments().first());
    }
    return line;
}

void showAndOpen(EditorWindow &window, const CommandLine &line)
{
    window.show();
    // Queued, so the window is up before a message can show over it.
    if (!line.retroArch.isEmpty())
        QTimer::singleShot(0, &window, [&window, address = line.retroArch] { window.connectTo(address); });
    else if (!line.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file = line.file] { window.openFile(file); });
}
