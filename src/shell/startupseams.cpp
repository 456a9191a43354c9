#include "shell/startupseams.h"

#include "accounts/user.h"
#include "extras/vitrinexpandbutton.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/previews/vitrinmainwidget.h"

namespace ApplicationShell {

void installStartupSeams()
{
    // Whose data is in use, and whether teacher contents show: the session
    // user's, while there is one.
    FileManager::setUserNameProvider([] {
        const User *user = User::existing();
        return user ? user->getUsername() : QString();
    });
    IssueManager::setTeacherFlagProvider([] {
        User *user = User::existing();
        return user && user->canSeeTeacherContents();
    });
    VitrinMainWidget::setExpandButtonProvider([](QWidget *parent, std::function<void()> clicked) -> QWidget * {
        auto *button = new VitrinExpandButton(parent);
        QObject::connect(button, &VitrinExpandButton::vitrinButtonClicked, button, std::move(clicked));
        return button;
    });
}

} // namespace ApplicationShell
