#pragma once

// Small item kinds for the list model's tests. The playable and disc kinds
// of the video list come later; these stand in for them with only what the
// model reads: a kind, a name, an optional source record and outputs.

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <memory>

#include "codeclinerecords.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

class TestLeaf : public FfVideoModelItem
{
public:
    TestLeaf(FfVideoModel* model, const QString& name, ItemType type = Type_VideoItem, bool playable = true)
        : FfVideoModelItem(model, nullptr)
        , m_type(type)
    {
        setName(name);
        if (playable)
            m_input = std::make_unique<CIInput>();
    }

    ItemType itemType() const override { return m_type; }
    CIInput* input() override { return m_input.get(); }
    QVariant data(const QString& key, int role) const override
    {
        return key == QLatin1String(ffvideo_column_name) && role == Qt::DisplayRole ? QVariant(name()) : QVariant();
    }
    bool setData(const QString&, const QVariant&, int) override { return false; }
    Qt::ItemFlags flags(const QString&) const override { return Qt::ItemIsUserCheckable; }

    // Outputs: one base name with extension each, all checked.
    QStringList outputNames;
    int outputCount(bool) const override { return int(outputNames.size()); }
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override
    {
        return asker == this || !outputNames.contains(fileName);
    }
    bool prepareResult = true;
    QString refusal;  // non-empty: isConvertExecutable refuses with it
    double length = 0;
    int prepared = 0;
    bool prepareConvert(const QString&, QWidget*) override
    {
        ++prepared;
        return prepareResult;
    }
    double calcConvertTime() override { return length; }
    bool isConvertExecutable(QString& reason) override
    {
        reason = refusal;
        return refusal.isEmpty();
    }

    QModelIndex profile;
    QString profileRefusal;
    QModelIndex profileIndex() const override { return profile; }
    bool setProfileIndex(const QModelIndex& index, bool, bool, QString& error) override
    {
        if (!profileRefusal.isEmpty()) {
            error = profileRefusal;
            return false;
        }
        profile = index;
        return true;
    }

private:
    ItemType m_type;
    std::unique_ptr<CIInput> m_input;
};

class TestContainer : public FfVideoModelItemContainer
{
public:
    TestContainer(FfVideoModel* model, const QString& name, ItemType type = Type_ModelItemContainer)
        : FfVideoModelItemContainer(model, nullptr)
        , m_type(type)
    {
        setName(name);
    }
    ItemType itemType() const override { return m_type; }
    QVariant data(const QString& key, int role) const override
    {
        return key == QLatin1String(ffvideo_column_name) && role == Qt::DisplayRole ? QVariant(name()) : QVariant();
    }
    Qt::ItemFlags flags(const QString&) const override { return Qt::ItemIsUserCheckable; }

    // Outputs of the disc or title row itself, as a title has.
    int outputs = 0;
    int outputCount(bool) const override { return outputs; }

private:
    ItemType m_type;
};
