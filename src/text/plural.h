#pragma once

// Plural forms of the interface languages. Each helper writes the number, a space and the counted
// word in the form the language's rule picks; n is a non-negative count.

#include <QString>

namespace plural {

// English, German, Greek, Spanish, Italian: one is singular, everything else (0 too) plural.
inline bool isSingular(int n) { return n == 1; }
// French and Portuguese: 0 and 1 are singular.
inline bool isSingularFrench(int n) { return n <= 1; }

enum class RussianForm { one, few, many };
inline RussianForm russianForm(int n)
{
    const int d = n % 10;
    const int h = n % 100;
    if (d == 1 && h != 11)
        return RussianForm::one;
    if (d >= 2 && d <= 4 && (h < 12 || h > 14))
        return RussianForm::few;
    return RussianForm::many;
}

// Arabic: the phrase for one and the dual phrase stand without a number; 3..10 (mod 100) take the
// plural word; everything else (0, 11..99, 100..102, …) the singular word.
enum class ArabicForm { one, two, plural, singular };
inline ArabicForm arabicForm(int n)
{
    if (n == 1)
        return ArabicForm::one;
    if (n == 2)
        return ArabicForm::two;
    const int h = n % 100;
    return h >= 3 && h <= 10 ? ArabicForm::plural : ArabicForm::singular;
}

inline QString counted(int n, const QString& word)
{
    return QString::number(n) + QLatin1Char(' ') + word;
}

inline QString english(int n, const QString& one, const QString& other)
{
    return counted(n, isSingular(n) ? one : other);
}

inline QString french(int n, const QString& one, const QString& other)
{
    return counted(n, isSingularFrench(n) ? one : other);
}

inline QString russian(int n, const QString& one, const QString& few, const QString& many)
{
    switch (russianForm(n)) {
    case RussianForm::one:
        return counted(n, one);
    case RussianForm::few:
        return counted(n, few);
    case RussianForm::many:
        break;
    }
    return counted(n, many);
}

inline QString arabic(int n, const QString& onePhrase, const QString& dualPhrase, const QString& pluralWord,
                      const QString& singularWord)
{
    switch (arabicForm(n)) {
    case ArabicForm::one:
        return onePhrase;
    case ArabicForm::two:
        return dualPhrase;
    case ArabicForm::plural:
        return counted(n, pluralWord);
    case ArabicForm::singular:
        break;
    }
    return counted(n, singularWord);
}

}
