#pragma once

// The two text rules of an "#EXTINF" line: where the attributes end and the title begins, and the
// quoted `name="value"` attributes.

#include <QStringView>
#include <QVarLengthArray>

struct M3uExtInf {
    QStringView attributes;
    QStringView title; // trimmed
};

// Splits at the first comma outside double quotes; with unbalanced quotes at the comma after the
// last quote, else at the last comma.
M3uExtInf splitExtInf(QStringView text);

struct M3uAttribute {
    QStringView name; // as written; compare without letter case
    QStringView value;
};
using M3uAttributes = QVarLengthArray<M3uAttribute, 16>;

// Every `name = "value"` in order (a name of letters, digits, "_" and "-").
void scanM3uAttributes(QStringView text, M3uAttributes& out);
