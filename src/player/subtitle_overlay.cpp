#include "player/subtitle_overlay.h"

#include "player/playback_session.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int fontSize = 32;
constexpr qreal lineHeight = 1.4;
constexpr QMarginsF padding(16, 0, 16, 24);
const QColor background(0, 0, 0, 0xAA);
} // namespace

SubtitleOverlay::SubtitleOverlay(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SubtitleOverlay::setSession(PlaybackSession* session)
{
    if (session_)
        session_->disconnect(this);
    session_ = session;
    if (session)
        connect(session, &PlaybackSession::subtitleTextChanged, this, [this] { update(); });
    update();
}

void SubtitleOverlay::paint(QPainter* painter)
{
    const QString text = session_ ? session_->subtitleText().trimmed() : QString();
    if (text.isEmpty())
        return;
    QFont font = painter->font();
    font.setPixelSize(fontSize);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qreal step = fontSize * lineHeight;
    qreal textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    textWidth = std::min(textWidth, width() - padding.left() - padding.right());
    const QSizeF box(textWidth + padding.left() + padding.right(),
                     step * lines.size() + padding.top() + padding.bottom());
    const QRectF boxRect((width() - box.width()) / 2, height() - box.height(), box.width(), box.height());
    painter->fillRect(boxRect, background);
    painter->setPen(Qt::white);
    const QRectF textArea = boxRect.marginsRemoved(padding);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QRectF(textArea.left(), textArea.top() + i * step, textArea.width(), step),
                          Qt::AlignCenter, lines[i]);
}
