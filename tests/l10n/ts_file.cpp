/*
 * Reads a translation file into a flat list of entries in a single forward pass over its XML.
 * ReadTsFile keeps the latest context name and fills one entry as the elements arrive, adding it
 * to the list when its message ends. ElementText moves the same reader on to the end of a text, so
 * attributes must be read before it is called.
 */
#include "ts_file.h"

#include <QFile>
#include <QXmlStreamReader>

namespace velmora::test {

namespace {

// The text of the element the reader stands on. Control characters stand in .ts files as
// <byte value="xd"/>, since XML would turn a carriage return into a line feed.
QString ElementText(QXmlStreamReader& xml) {
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            bool ok = false;
            const uint code =
                xml.attributes().value(QLatin1String("value")).toString().mid(1).toUInt(&ok, 16);
            // value="xd" loses its x, and d read as hexadecimal is 13, a carriage return. A value
            // that is no number leaves a visible replacement character.
            text += ok ? QChar(code) : QChar::ReplacementCharacter;
        } else if (xml.isEndElement() && xml.name() != QLatin1String("byte")) {
            // The end of a byte element doesn't end the text, which goes on after it.
            break;
        }
    }
    return text;
}

}  // namespace

TsFile ReadTsFile(const QString& path) {
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("TS")) {
                ts.language = xml.attributes().value(QLatin1String("language")).toString();
            } else if (name == QLatin1String("name")) {
                context = ElementText(xml);
            } else if (name == QLatin1String("message")) {
                // Starts afresh, so nothing of the previous message remains when an element is
                // absent.
                entry = TsEntry{context, {}, {}, {}};
            } else if (name == QLatin1String("source")) {
                entry.source = ElementText(xml);
            } else if (name == QLatin1String("translation")) {
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                entry.translation = ElementText(xml);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            ts.entries << entry;
        }
    }
    // Entries read before the error stay in the list, so callers check error first.
    if (xml.hasError()) {
        ts.error = xml.errorString();
    }
    return ts;
}

}  // namespace velmora::test
