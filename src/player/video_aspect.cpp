/*
 * Converts VideoAspect values to upper-case names and back. videoAspectFrom compares the text
 * exactly, case included, against the name of each value in allVideoAspects.
 */
#include "player/video_aspect.h"

QString name(VideoAspect aspect)
{
    switch (aspect) {
    case VideoAspect::FIT:
        return QStringLiteral("FIT");
    case VideoAspect::CROP:
        return QStringLiteral("CROP");
    case VideoAspect::STRETCH:
        return QStringLiteral("STRETCH");
    case VideoAspect::WIDE:
        return QStringLiteral("WIDE");
    case VideoAspect::CLASSIC:
        return QStringLiteral("CLASSIC");
    }
    // Reached only by a value outside the listed cases, which then reads as "FIT".
    return QStringLiteral("FIT");
}

std::optional<VideoAspect> videoAspectFrom(const QString& text)
{
    for (VideoAspect aspect : allVideoAspects) {
        if (name(aspect) == text)
            return aspect;
    }
    return std::nullopt;
}
