#pragma once

#include <QImage>
#include <QSplashScreen>
#include <QString>

#include <map>
#include <memory>

#include "frameworkexport.h"

class QTextDocument;

// Start-up picture with three rich-text fields drawn at fixed places: the
// progress message at the bottom left, the version above it and the
// copyright line at the bottom right.
class FRAMEWORK_EXPORT ZuSplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    // A splash screen is a window of its own; the parent only picks the screen.
    explicit ZuSplashScreen(QWidget* parent = nullptr);
    ~ZuSplashScreen() override;

    // A picture that does not load leaves a plain 480 x 300 background.
    void setBackgroundImage(const QString& path);
    void setBackgroundImage(const QImage& picture);

    void showMessage(const QString& richText);
    void showCopyRigth(const QString& richText);
    void showVersion(const QString& richText);

    QString message() const;
    QString copyRight() const;
    QString version() const;

    QString MessageColor() const;
    QString VersionColor() const;
    QString CopyRightColor() const;

    void finish(QWidget* mainWindow);

protected:
    void drawContents(QPainter* painter) override;

private:
    void drawRichText(QPainter* painter, const QString& html, const QRect& box, Qt::Alignment align);
    QTextDocument& laidOut(const QString& html);

    QString m_message;
    QString m_copyRight;
    QString m_version;
    // Every message repaints the whole picture at once; a text keeps its
    // layout for as long as it is shown.
    std::map<QString, std::unique_ptr<QTextDocument>> m_layouts;
};
