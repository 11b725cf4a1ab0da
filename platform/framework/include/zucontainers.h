#pragma once

#include <QPointer>
#include <QWidget>

#include "zudialogex.h"
#include "zumainwindow.h"

// A frame F that owns one content widget T. The content is created with the
// frame's parent, handed to the frame's hooks and reparented to the frame.
template <class T, class F> class ZuBaseContainer : public F
{
public:
    ZuBaseContainer(QWidget* parent, bool flag)
        : F(parent)
    {
        T* content = new T(parent);
        m_content = content;
        this->prevSetContentWindow(content);
        content->setParent(this);
        this->setContentWindow(content, flag);
        this->postSetContentWindow(content);
    }

    ~ZuBaseContainer() override
    {
        // The content may already be gone (deleteLater, or deleted by a caller).
        delete m_content.data();
    }

    T* contentWidget() const { return m_content.data(); }

    ZuBaseContainer(const ZuBaseContainer&) = delete;
    ZuBaseContainer& operator=(const ZuBaseContainer&) = delete;

private:
    QPointer<T> m_content;
};

template <class T> class ZuDialogContainer : public ZuBaseContainer<T, ZuDialogEx>
{
public:
    ZuDialogContainer(QWidget* parent, bool flag)
        : ZuBaseContainer<T, ZuDialogEx>(parent, flag)
    {
    }
};

template <class T> class ZuMainWndContainer : public ZuBaseContainer<T, ZuMainWindow>
{
public:
    ZuMainWndContainer(QWidget* parent, bool flag)
        : ZuBaseContainer<T, ZuMainWindow>(parent, flag)
    {
    }
};
