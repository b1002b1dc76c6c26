// The language of the program's texts.
//
// The texts are written in English in the code and go through Qt's
// translation system. Two catalogs are built in: German, complete, in the
// window layer; and English, in the core, which only spells out the plural
// forms of counts ("1 byte", "2 bytes"). Choosing and installing them is part
// of starting the program, so it lives here, beside the window. Qt's own catalog for the same
// language comes from the system, so that standard buttons and dialogs match.
#pragma once

#include <QString>
#include <QStringList>

// The languages the person reads, best first, as locale names ("de_DE",
// "de", ...). On Linux and the like it follows gettext, as the rest of the
// desktop does: the messages locale is the first of LC_ALL, LC_MESSAGES and
// LANG that is set; when it is C or POSIX, or none is set, the list is empty
// and LANGUAGE does not count; otherwise LANGUAGE (a list separated by
// colons) comes first, then the messages locale. Elsewhere it is the
// system's list of UI languages.
QStringList systemLanguages();

// Installs the program's catalog for the first of `languages` it has, and
// Qt's own catalog for that language; the English catalog when it has none
// of them. Replaces whatever an earlier call installed; needs a
// QCoreApplication. Returns the language installed, as its catalog names it
// ("de", "en").
QString loadTranslations(const QStringList &languages);

