#pragma once

#include <QObject>
#include <QString>

class LinkButton;
class QLabel;
class QWidget;

// The About box: the application's name, the rights line, the version and the two links to the maker's
// pages, shown modally. GUI thread only.
class AboutBox : public QObject
{
    Q_OBJECT
public:
    // The box's controls, made by the interface description; none may be null.
    struct Widgets {
        QWidget* aboultDlg = nullptr;
        QLabel* aboutAppNameText = nullptr;
        QLabel* aboultCopyRightText = nullptr;
        QLabel* versionTextField = nullptr;
        LinkButton* aboutHomePage = nullptr;
        LinkButton* aboutAboutSupport = nullptr;
    };

    explicit AboutBox(const Widgets& widgets, QObject* parent = nullptr);

    QWidget& aboultDlg() const { return *m_widgets.aboultDlg; }
    QLabel& aboutAppNameText() const { return *m_widgets.aboutAppNameText; }
    QLabel& aboultCopyRightText() const { return *m_widgets.aboultCopyRightText; }
    QLabel& versionTextField() const { return *m_widgets.versionTextField; }
    LinkButton& aboutHomePage() const { return *m_widgets.aboutHomePage; }
    LinkButton& aboutAboutSupport() const { return *m_widgets.aboutAboutSupport; }

    // The texts of the box, from the application's name and version.
    void setTexts(const QString& name, const QString& version);
    // The two links to the maker's home and support pages.
    void setLinks();

public slots:
    // Shows the box modally until closeabout(), then hides it.
    void about();
    void closeabout();

private:
    Widgets m_widgets;
};
