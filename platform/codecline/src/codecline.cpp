#include "codecline.h"

#include "enginemodule.h"
#include "engineops.h"

bool Codecline::isCUDASystemSupported()
{
    static const bool supported = EngineModule::ops() && EngineModule::ops()->cudaDevice();
    return supported;
}

bool Codecline::isATISystemSupported()
{
    static const bool supported = EngineModule::ops() && EngineModule::ops()->amdDevice();
    return supported;
}

bool Codecline::isEngineAvailable()
{
    return EngineModule::ops() != nullptr;
}

QList<CodeclineReadableFormat> Codecline::readableFormats()
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops ? ops->readableFormats() : QList<CodeclineReadableFormat>();
}

bool Codecline::hasMuxer(const QByteArray& name)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops && ops->hasMuxer(name);
}

bool Codecline::hasEncoder(const QByteArray& name)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops && ops->hasEncoder(name);
}

int Codecline::codecIdOfName(const QByteArray& name)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops ? ops->codecIdOfName(name) : 0;
}

QString Codecline::codecLongName(int codecId)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops ? ops->codecLongName(codecId) : QString();
}

bool Codecline::readFileFacts(const QByteArray& path, CodeclineFileFacts* facts)
{
    if (!facts)
        return false;
    const CodeclineEngineOps* ops = EngineModule::ops();
    if (!ops) {
        *facts = CodeclineFileFacts();
        return false;
    }
    return ops->readFileFacts(path, facts);
}

bool Codecline::attachedPicture(const QByteArray& path, QByteArray* bytes, QSize* size)
{
    QByteArray picture;
    QSize pictureSize;
    const CodeclineEngineOps* ops = EngineModule::ops();
    const bool found = ops && ops->attachedPicture(path, &picture, &pictureSize);
    if (bytes)
        *bytes = picture;
    if (size)
        *size = pictureSize;
    return found;
}

QImage Codecline::videoFrame(const QByteArray& path, QSize box)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    return ops ? ops->videoFrame(path, box) : QImage();
}
