#pragma once

// Writes synthetic XMLTV guides for benchmarks and demos: deterministic, realistic in shape.

#include <QtGlobal>

class QIODevice;

struct XmlTvGuideShape {
    int channels = 2000;
    int days = 7;
    int programmeMinutes = 90;
    int descriptionWords = 8;
};

struct XmlTvGuideWritten {
    qint64 bytes = 0;
    qint64 programmes = 0;
};

// The guide starts two days before `anchorMs` (rounded down to the hour), so a parser reading it
// at `anchorMs` keeps the programmes of its whole window.
XmlTvGuideWritten writeXmlTvGuide(QIODevice& out, const XmlTvGuideShape& shape, qint64 anchorMs);
