#pragma once

#include "FirmwareUpgrade.h"
#include "RealtekCfuImage.h"

#include <QSemaphore>

#include <atomic>
#include <memory>

class QMutex;
class QThread;
class QWaitCondition;
class UHid;

// The upgrader of the Realtek chips (chip type 0): for each image of the
// package ("stack" first, then "app") one offer, then the payload records as
// content reports, each acknowledged before the next goes, on the collection of
// usage page 0xFF0B, usage 0x0104. The answers arrive as input reports, which
// a reader of its own takes on a thread of its own. After the stack image the
// device restarts; the upgrader looks for it again and sends the app image.
//
// Both images are read and checked by loadPackage(), before anything reaches
// the device. Every run ends with exactly one signal: emitUpdateFinished after
// the app image, else updateError with the first failure.
class ZORVIDEVICE_EXPORT FirmwareUpgradeForRealtek : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr quint16 UsagePage = 0xFF0B;
    static constexpr quint16 Usage = 0x0104;
    // The 22nd failed search and the 7th failed open end the run.
    static constexpr int SearchesBeforeError = 20;
    static constexpr int OpensBeforeError = 5;
    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int ImageStartMs = 3000;
    static constexpr int AfterOpenMs = 1000;
    static constexpr int AfterFailedSearchMs = 1000;
    static constexpr int AfterFailedOpenMs = 500;
    static constexpr int AfterStackMs = 3000;
    static constexpr int AfterPassMs = 100;

    FirmwareUpgradeForRealtek(const QVariantMap& deviceMap, const QString& connectType,
                              QObject* parent = nullptr);
    ~FirmwareUpgradeForRealtek() override;

    // Checks the images the package paths name ("app", and "stack" when
    // present): false, with the reason logged, when either cannot be sent
    // whole or the package has no app image.
    bool loadPackage() override;
    // Sends the image of the folder being transferred; 1 when every record
    // was acknowledged.
    int doUpgrade() override;
    // Stops the reader's listening, ends its thread and releases the reader
    // and its protocol object; always true.
    virtual bool closeDevice();
    // The reader opened both handles (called on the reader's thread): its
    // listening starts there once the open has returned.
    virtual void deviceOpenSucceedSlot();

    // Sets up a fresh reader on a thread of its own and asks it to open the
    // command and report handles.
    bool openDevice(const QString& path, const QString& reportPath);

signals:
    void emitOpenDevice(QString path, QString reportPath);
    void emitlistenDevice();

protected:
    void run() override;

private:
    enum class Reply { Received, WriteFailed, TimedOut, Lost };

    void createReader();
    // One error ends the run: the specific one alone, never followed by a
    // general one. A run the device object stopped (it clears the flag when
    // it drops the upgrader) reports nothing: a late error would reach a run
    // that no longer exists.
    void endWithError(int code, const QString& message);
    // Lists and opens the update interface, a fresh reader for each listing;
    // false when the run ends (its error reported).
    bool findUpdateInterface();
    // Writes one report and waits for its answer (61 bytes into `answer`).
    Reply exchange(const QByteArray& report, QByteArray* answer);
    // The reader's open, reported from its thread; false when it failed.
    bool readerOpened();
    void reportProgress(int sent, int total);
    // The error of this image, unless one was reported already.
    void imageError(int code, const QString& message);

    std::unique_ptr<QWaitCondition> m_replyCondition;
    std::unique_ptr<QMutex> m_replyMutex;
    std::unique_ptr<bool> m_waitingForReply;
    QString m_imageFolder;
    int m_stackDone = 0;
    UHid* m_reader = nullptr;
    BaseProtocol* m_readerProtocol = nullptr;
    QThread* m_readerThread = nullptr;
    // The reader's open results: 1 opened, 0 failed; one release per result.
    QSemaphore m_readerOpenResults;
    std::atomic<int> m_readerOpenState{0};
    RealtekCfuImage m_image;
    // The code and text of the first failure of the image being sent.
    int m_imageErrorCode = 0;
    QString m_imageErrorText;
};
