#pragma once

#include <QList>
#include <QString>

namespace velmora::test {

// One text of a translation file (.ts) as lupdate and lrelease read it.
struct TsEntry {
    QString context;
    QString source;
    QString translation;
    QString type;  // "" translated; "unfinished" new; "vanished" or "obsolete" gone from the code
};

struct TsFile {
    QString language;  // the file's language attribute, "ru_RU"
    QList<TsEntry> entries;
    QString error;  // why the file could not be read; empty when it was
};

TsFile ReadTsFile(const QString& path);

}  // namespace velmora::test
