#include "player/subtitle_overlay.h"

#include "player/playback_session.h"

#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <vector>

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
    paintSubtitles(painter, size(), session_ ? session_->subtitleText() : QString());
}

void paintSubtitles(QPainter* painter, const QSizeF& size, const QString& text)
{
    const QString shown = text.trimmed();
    const qreal available = size.width() - padding.left() - padding.right();
    if (shown.isEmpty() || available <= 0)
        return;
    QFont font = painter->font();
    font.setPixelSize(fontSize);
    QTextOption option(Qt::AlignHCenter);
    // A word longer than the view breaks inside rather than running off its edges.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each source line is laid out on its own and wraps into as many lines as the view's width needs.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lineCount = 0;
    qreal textWidth = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        auto& layout = paragraphs.emplace_back(std::make_unique<QTextLayout>(line, font));
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine wrapped = layout->createLine(); wrapped.isValid(); wrapped = layout->createLine()) {
            wrapped.setLineWidth(available);
            textWidth = std::max(textWidth, std::min(wrapped.naturalTextWidth(), available));
            ++lineCount;
        }
        layout->endLayout();
    }
    const qreal step = fontSize * lineHeight;
    const QSizeF box(textWidth + padding.left() + padding.right(),
                     step * lineCount + padding.top() + padding.bottom());
    const QRectF boxRect((size.width() - box.width()) / 2, size.height() - box.height(), box.width(), box.height());
    painter->fillRect(boxRect, background);
    painter->setPen(Qt::white);
    // Lines are centred across the whole width left by the padding, which centres them in the box too.
    const QPointF origin(padding.left(), boxRect.top() + padding.top());
    qreal top = 0;
    for (const auto& layout : paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(QPointF(0, top + (step - line.height()) / 2));
            top += step;
        }
        layout->draw(painter, origin);
    }
}
