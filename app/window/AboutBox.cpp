/*
 * Fills a dialog with its texts and links and runs it modally. about() waits inside Panels until
 * closeabout(), called while the dialog is up, ends that wait; the dialog is hidden after that, so
 * a box that never calls closeabout() stays open.
 */
#include "app/window/AboutBox.h"

#include "app/workflow/AppConfigure.h"
#include "platform/kit/Panels.h"
#include "ui/skin/LinkButton.h"

#include <QLabel>
#include <QWidget>

AboutBox::AboutBox(const Widgets& widgets, QObject* parent) : QObject(parent), m_widgets(widgets)
{
    // The accessors dereference these pointers unchecked. Q_ASSERT catches a missing control in
    // debug builds and is compiled out of release ones.
    Q_ASSERT(widgets.aboultDlg && widgets.aboutAppNameText && widgets.aboultCopyRightText && widgets.versionTextField &&
             widgets.aboutHomePage && widgets.aboutAboutSupport);
}

void AboutBox::setTexts(const QString& name, const QString& version)
{
    aboutAppNameText().setText(name);
    aboultCopyRightText().setText(tr("Copyright \u00a9 2026 %1.").arg(AppConfigure::Studio));
    versionTextField().setText(tr("All rights reserved. Version %1").arg(version));
}

void AboutBox::setLinks()
{
    aboutHomePage().setLinkAttribute(AppConfigure::HomePageUrl);
    aboutAboutSupport().setLinkAttribute(AppConfigure::SupportUrl);
}

void AboutBox::about()
{
    Panels::handler().runModalForWindow(&aboultDlg());
    aboultDlg().hide();
}

void AboutBox::closeabout()
{
    Panels::handler().stopModal();
}
