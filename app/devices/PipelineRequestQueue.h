/*
 * Declares the request queue that owns one ReadDataHandler and offers it both through the common
 * interface and, by reader(), directly.
 */
#pragma once

#include "DeviceRequestQueue.h"

class ReadDataHandler;

// The data pipeline's request worker behind the device pages.
class PipelineRequestQueue : public DeviceRequestQueue
{
    Q_OBJECT
public:
    explicit PipelineRequestQueue(QObject* parent = nullptr);
    ~PipelineRequestQueue() override;

    void setDevice(BaseDevice* device) override;
    void setPaused(bool paused) override;
    void clearTaskQueue() override;
    void start() override;
    QObject* worker() override;
    ReadDataHandler* reader() const override;

public slots:
    void setReadFwVersion() override;
    void requestFullRead(QString fileName) override;
    void requestProfileWrite(QVariantMap dataMap, int writeType) override;

private:
    // Owned without a QObject parent; the destructor clears its pause and then deletes it.
    ReadDataHandler* m_reader = nullptr;
};
