// The system's words for a failure inside the program's own sentences: one full stop, the
// sentence's, whatever system gave them.
#include "link/system_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <cerrno>
#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {
namespace {

TEST(SystemClause, TheSystemsOwnFullStopAndWhiteSpaceGo) {
    struct Row {
        const char* given;
        const char* clause;
    };
    const Row rows[] = {
        {"Access is denied.\r\n", "Access is denied"},  // as Windows gives its messages
        {"The system cannot find the file specified.", "The system cannot find the file specified"},
        {"No such file or directory", "No such file or directory"},  // as Linux gives them
        {" Device or resource busy\n", "Device or resource busy"},
        {"Waiting...", "Waiting..."},
        {"", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SystemClause(QString::fromLatin1(r.given)), QString::fromLatin1(r.clause))
            << r.given;
    }
}

// The messages of this very system, as the program puts them into its sentences.
TEST(SystemClause, ThisSystemsMessagesEndInTheSentencesStopAlone) {
#ifdef _WIN32
    const int codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_GEN_FAILURE};
#else
    const int codes[] = {ENOENT, EACCES, EIO};
#endif
    for (const int code : codes) {
        const QString sentence = QStringLiteral("The port COM7 cannot be opened: %1.")
                                     .arg(SystemClause(qt_error_string(code)));
        EXPECT_FALSE(sentence.endsWith(QLatin1String(".."))) << sentence.toStdString();
        EXPECT_GT(sentence.size(), QStringLiteral("The port COM7 cannot be opened: .").size())
            << code;
    }
}

}  // namespace
}  // namespace velmora
