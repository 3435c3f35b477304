/*
 * Exposes the player's remote-control interface over D-Bus. The root adaptor answers identity
 * queries and forwards raise and quit. The player adaptor forwards its properties and calls to
 * MprisService, re-emits the service's seeked signal as Seeked, and holds no state beyond the
 * service pointer.
 */
#include "ui/desktop/mpris_adaptors.h"

#include "ui/desktop/mpris_service.h"

#include <QDBusObjectPath>

MprisRootAdaptor::MprisRootAdaptor(MprisService* service, QObject* object)
    : QDBusAbstractAdaptor(object), service_(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("OLVA");
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QStringLiteral("app.olva.Olva");
}

void MprisRootAdaptor::Raise()
{
    service_->raise();
}

void MprisRootAdaptor::Quit()
{
    service_->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service, QObject* object)
    : QDBusAbstractAdaptor(object), service_(service)
{
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_->playbackStatus(); }
double MprisPlayerAdaptor::rate() const { return service_->rate(); }
// Rate and volume writes are requests; the value read back is whatever the service then reports.
void MprisPlayerAdaptor::setRate(double rate) { service_->requestRate(rate); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_->metadata(); }
double MprisPlayerAdaptor::volume() const { return service_->volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { service_->requestVolume(volume); }
// Positions and seek offsets are in microseconds, as the media-player interface standard uses.
qlonglong MprisPlayerAdaptor::position() const { return service_->positionUs(); }
double MprisPlayerAdaptor::minimumRate() const { return service_->minimumRate(); }
double MprisPlayerAdaptor::maximumRate() const { return service_->maximumRate(); }
// Next and previous are offered only while a session exists and the current track allows them;
// play and pause only need a session.
bool MprisPlayerAdaptor::canGoNext() const { return service_->hasSession() && service_->track().canGoNext; }
bool MprisPlayerAdaptor::canGoPrevious() const { return service_->hasSession() && service_->track().canGoPrevious; }
bool MprisPlayerAdaptor::canPlay() const { return service_->hasSession(); }
bool MprisPlayerAdaptor::canPause() const { return service_->hasSession(); }
bool MprisPlayerAdaptor::canSeek() const { return service_->canSeek(); }

void MprisPlayerAdaptor::Next() { service_->next(); }
void MprisPlayerAdaptor::Previous() { service_->previous(); }
void MprisPlayerAdaptor::Pause() { service_->pause(); }
void MprisPlayerAdaptor::PlayPause() { service_->playPause(); }
void MprisPlayerAdaptor::Stop() { service_->stop(); }
void MprisPlayerAdaptor::Play() { service_->play(); }
void MprisPlayerAdaptor::Seek(qlonglong offset) { service_->seekBy(offset); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    // The object path goes on to the service as plain text along with the position.
    service_->setPosition(trackId.path(), position);
}

// Nothing is advertised in SupportedUriSchemes: addresses from other programs are not played.
void MprisPlayerAdaptor::OpenUri(const QString&) {}
