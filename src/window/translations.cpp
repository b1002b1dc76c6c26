/*
 * Picks the languages the person reads and installs the matching catalogs. systemLanguages gives a
 * best-first list of locale names, from the environment on Unix other than macOS, else from
 * QLocale. loadTranslations first takes out what the last call installed, kept in the two
 * QPointers. It then loads the program's catalog from ":/i18n" for the first listed language that
 * has one, or English, and Qt's "qtbase" catalog for a matched language other than English.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The catalogs a call installed, so that the next call can take them out.
QPointer<QTranslator> s_own;
QPointer<QTranslator> s_qt;

// QPointer is null once the translator is gone, so one already destroyed is never removed or
// deleted again.
void uninstall(QPointer<QTranslator> &translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// "de_DE.UTF-8@euro" -> "de_DE"
QString localeName(const QString &value)
{
    return value.section(u'.', 0, 0).section(u'@', 0, 0);
}
#endif

} // namespace

QStringList systemLanguages()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QString messages;
    // The first one set wins: LC_ALL=de_DE.UTF-8 with LANG=fr_FR gives "de_DE".
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = qEnvironmentVariable(variable);
        if (!messages.isEmpty())
            break;
    }
    messages = localeName(messages);
    if (messages.isEmpty() || messages == u"C" || messages == u"POSIX")
        return {};
    QStringList languages;
    // LANGUAGE="fr:de_AT.UTF-8" with LANG=en_US gives fr, de_AT, en_US.
    for (const QString &entry : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts))
        languages << localeName(entry);
    languages << messages;
    return languages;
#else
    QStringList languages = QLocale::system().uiLanguages();
    // QLocale gives "de-DE"; catalog names use "de_DE".
    for (QString &language : languages)
        language.replace(u'-', u'_');
    return languages;
#endif
}

QString loadTranslations(const QStringList &languages)
{
    uninstall(s_own);
    uninstall(s_qt);

    // QTranslator::load tries "orbandel_de_DE", then "orbandel_de".
    auto *own = new QTranslator(QCoreApplication::instance());
    QString matched;
    for (const QString &language : languages) {
        if (!language.isEmpty() && own->load(u"orbandel_"_s + language, u":/i18n"_s)) {
            matched = language;
            break;
        }
    }
    // An empty `matched` means no listed language loaded; if English fails too, nothing is
    // installed and the result is empty.
    if (matched.isEmpty() && !own->load(u"orbandel_en"_s, u":/i18n"_s)) {
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    s_own = own;

    const QString language = own->language();
    // Qt's catalog is looked up by the matched name ("de_DE"), not the catalog's "de"; if it fails
    // to load, only the program's own catalog stays installed.
    if (!matched.isEmpty() && language != u"en") {
        auto *qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(u"qtbase_"_s + matched, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            s_qt = qt;
        } else {
            delete qt;
        }
    }
    return language;
}

