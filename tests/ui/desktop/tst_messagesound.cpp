/*
 * Loads the multimedia module at run time, has its factory function make a player for the packaged
 * message sound, and waits until the sound effect behind it is ready.
 */
#include "ui/players/ClipPlayerHost.h"
#include "ui/players/PlayerModuleLoader.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTest>

// The message sound, made by the multimedia module the program loads, is the packaged sound and
// one the toolkit can play.
class TestMessageSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loads() {
        QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
        const auto createSound =
            chatdesk::PlayerModuleLoader::entryPoint<chatdesk::CreateMessageSound>(
                chatdesk::PlayerModuleLoader::multimedia, chatdesk::createMessageSoundSymbol);
        QVERIFY(createSound);
        QObject owner;
        chatdesk::SoundPlayer *player =
            createSound(QUrl(QStringLiteral("qrc:/sounds/message.wav")), &owner);
        // The effect is looked up among the owner's children because the returned interface does
        // not show its loading status.
        auto *sound = owner.findChild<QSoundEffect *>();
        QVERIFY(player && sound);
        // Loading is asynchronous; leaving both states means it ended in either Ready or Error,
        // which the next check tells apart.
        QTRY_VERIFY(sound->status() != QSoundEffect::Loading &&
                    sound->status() != QSoundEffect::Null);
        QCOMPARE(sound->status(), QSoundEffect::Ready);
        player->playWhenReady();
    }
};

QTEST_MAIN(TestMessageSound)
#include "tst_messagesound.moc"
