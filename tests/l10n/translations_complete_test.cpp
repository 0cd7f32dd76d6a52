// Every text the program shows has its translation in every language it ships, and each
// translation keeps what the program fills in or the user must recognise.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ts_file.h"

// The test's parameter, a file's path, as the path.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace velmora::test {
namespace {

// lupdate reads the whole source tree in well under a second.
constexpr int kLupdateDeadlineMs = 60000;

QStringList TranslationFiles() {
    return QString::fromUtf8(VELMORA_TRANSLATIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

std::string Describe(const TsEntry& e) {
    return (e.context + QStringLiteral(" / \"") + e.source + QLatin1Char('"')).toStdString();
}

class Translations : public ::testing::TestWithParam<QString> {};

// lupdate, run over the code into a copy of the file, adds the texts the code has and the
// file lacks as unfinished, and marks the ones the code no longer has as vanished.
TEST_P(Translations, HoldEveryTextOfTheCodeTranslatedAndNoOther) {
    const QString committed = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QFileInfo(committed).fileName());
    ASSERT_TRUE(QFile::copy(committed, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments =
        QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none")}
        << QStringLiteral(VELMORA_TRANSLATED_SOURCES).split(QLatin1Char('|'))
        << QStringLiteral("-ts") << copy;
    lupdate.start(QStringLiteral(VELMORA_LUPDATE), arguments);
    ASSERT_TRUE(lupdate.waitForFinished(kLupdateDeadlineMs));
    ASSERT_EQ(lupdate.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const TsFile updated = ReadTsFile(copy);
    ASSERT_TRUE(updated.error.isEmpty()) << updated.error.toStdString();
    ASSERT_FALSE(updated.entries.isEmpty());
    for (const TsEntry& e : updated.entries) {
        EXPECT_NE(e.type, QLatin1String("unfinished"))
            << "not translated yet (build the target velmora_lupdate, then translate): "
            << Describe(e);
        EXPECT_NE(e.type, QLatin1String("vanished")) << "no longer in the code: " << Describe(e);
        EXPECT_NE(e.type, QLatin1String("obsolete")) << "no longer in the code: " << Describe(e);
        EXPECT_FALSE(e.translation.isEmpty()) << "empty translation: " << Describe(e);
    }
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

QStringList AllMatches(const QRegularExpression& pattern, const QString& text) {
    QStringList found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        found << m.captured();
    }
    return Sorted(found);
}

// What the program fills in (%1 ...), the numbers of the error messages (№5, №%1, &HA5), and the
// shape that other code relies on: a leading blank where a text is added to another, the
// line break of a box's two lines.
TEST_P(Translations, KeepPlaceholdersNumbersAndShape) {
    const TsFile ts = ReadTsFile(GetParam());
    ASSERT_TRUE(ts.error.isEmpty()) << ts.error.toStdString();
    ASSERT_FALSE(ts.entries.isEmpty());
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    static const QRegularExpression numero(QStringLiteral("№ ?%?[0-9]*|&H[0-9A-F]+"));
    for (const TsEntry& e : ts.entries) {
        EXPECT_EQ(AllMatches(placeholder, e.translation), AllMatches(placeholder, e.source))
            << Describe(e) << " -> " << e.translation.toStdString();
        EXPECT_EQ(AllMatches(numero, e.translation), AllMatches(numero, e.source))
            << Describe(e) << " -> " << e.translation.toStdString();
        EXPECT_EQ(e.translation.startsWith(QLatin1Char(' ')), e.source.startsWith(QLatin1Char(' ')))
            << Describe(e);
        EXPECT_EQ(e.translation.count(QLatin1String("\r\n")), e.source.count(QLatin1String("\r\n")))
            << Describe(e);
        EXPECT_EQ(e.translation.endsWith(QLatin1Char('\n')), e.source.endsWith(QLatin1Char('\n')))
            << Describe(e);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Translations, ::testing::ValuesIn(TranslationFiles()),
                         [](const auto& info) {
                             return QFileInfo(info.param).baseName().toStdString();
                         });

}  // namespace
}  // namespace velmora::test
