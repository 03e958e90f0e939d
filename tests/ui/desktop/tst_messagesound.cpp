#include <QSoundEffect>
#include <QTest>

// The packaged message sound is a sound the toolkit can play.
class TestMessageSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loads() {
        QSoundEffect sound;
        sound.setSource(QUrl(QStringLiteral("qrc:/sounds/message.wav")));
        QTRY_VERIFY(sound.status() != QSoundEffect::Loading &&
                    sound.status() != QSoundEffect::Null);
        QCOMPARE(sound.status(), QSoundEffect::Ready);
    }
};

QTEST_MAIN(TestMessageSound)
#include "tst_messagesound.moc"
