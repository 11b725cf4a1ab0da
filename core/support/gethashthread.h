#pragma once

#include <QThread>

// Downloads the support data the device layer asks for, on its own thread
// with its own network manager, within 60 seconds.
class GetHashThread : public QThread
{
    Q_OBJECT

public:
    explicit GetHashThread(QObject* parent = nullptr);
    ~GetHashThread() override;

    // A C-heap buffer the caller takes over (free()), null and 0 without data.
    void* data() const;
    int size() const;

protected:
    void run() override;

private:
    void* m_data;
    int m_size;
};

// The three support-data callbacks handed to the device layer at start.
int cachedSupportData(void** data, int* size);
int fetchSupportData(void** data, int* size);
void freeSupportData(void* data);
