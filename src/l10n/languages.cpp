#include "l10n/languages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

// The compiled translations are in a static library that nothing references by name: the
// linker keeps them only when asked. Must stand outside any namespace.
static void InitTranslationResources() {
    Q_INIT_RESOURCE(velmora_translations);
}

namespace velmora {

namespace {

// Where the build puts the program's compiled translations: velmora_ru.qm, velmora_de.qm.
constexpr char kProgramTranslations[] = ":/i18n";
constexpr char kProgramPrefix[] = "velmora_";
// Qt's own translations of its dialogs and standard buttons, as the system ships them.
constexpr char kQtPrefix[] = "qtbase_";

// The texts in the code are English: a locale that asks for English needs no translation.
bool IsSourceLanguage(const QString& name) {
    return name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name.startsWith(QLatin1String("en"));
}

QString ProgramFile(const QString& language) {
    return QStringLiteral("%1/%2%3.qm")
        .arg(QLatin1String(kProgramTranslations), QLatin1String(kProgramPrefix), language);
}

// The translators installed last, so that a later call replaces them.
QPointer<QTranslator> g_program;
QPointer<QTranslator> g_qt;

void Remove(QPointer<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}  // namespace

QString ProgramLanguage(const QLocale& locale) {
    InitTranslationResources();
    // As gettext does: the C locale speaks English whatever LANGUAGE asks for.
    if (locale.language() == QLocale::C) {
        return {};
    }
    for (QString name : locale.uiLanguages()) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (IsSourceLanguage(name)) {
            return {};
        }
        // "de_AT" takes the German there is.
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        if (QFile::exists(ProgramFile(language))) {
            return language;
        }
    }
    return {};
}

QString InstallTranslations(const QLocale& locale) {
    Remove(g_program);
    Remove(g_qt);
    const QString language = ProgramLanguage(locale);
    if (language.isEmpty()) {
        return {};
    }
    auto* program = new QTranslator(QCoreApplication::instance());
    if (!program->load(ProgramFile(language))) {
        delete program;
        return {};
    }
    QCoreApplication::installTranslator(program);
    g_program = program;
    // Without Qt's own file the standard buttons stay in English; the program's texts do not.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLatin1String(kQtPrefix) + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        g_qt = qt;
    } else {
        delete qt;
    }
    return language;
}

}  // namespace velmora
