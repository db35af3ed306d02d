// The recipient tree and the receivers' feedback against the local servers (loopback HTTP,
// in-process devserver): a tree of n sections of 50 members, every section opened (its
// members loaded), marked, then confirmed; and a sent mail's feedback list of n receivers
// paged to its end ten at a time.
#include "OfficeBench.h"
#include "core/BaseNavigationController.h"
#include "office/mail/AddContactViewController.h"
#include "office/mail/OrganizationCell.h"
#include "office/mail/ReceiveFeedbackViewController.h"

#include "devserver/Request.h"
#include "devserver/services/MailEndpoints.h"

#include "platform/ui/Window.h"

#include <memory>

namespace {

using officebench::g_server;
using officebench::Home;
using officebench::waitUntil;

// Drives the recipient picker and the feedback list as a user would, against handlers installed on
// the in-process OA server. Each benchmark installs its handler before it opens a screen, because
// the replies are built from the benchmark's argument. Loading is asynchronous, so after a step
// that asks the server for data the code runs events until the expected size appears and only then
// goes on. The confirmed contacts come back through a delegate whose count decides whether the
// pass succeeded. The section size is shared by the handler and the check that a section has
// loaded, so the two agree.
constexpr int kMembers = 50;

void serveTree(int sections)
{
    // The count is captured by value because the handler runs after this function has returned.
    g_server->setHandler("oa", "GET", devserver::MailEndpoints::kTree, [sections](const devserver::Request &r) {
        // One handler answers both levels: no nodeCode asks for the sections, and a section's code
        // asks for its members.
        const QString node = r.query.value("nodeCode").toString();
        QVariantList nodes;
        if (node.isEmpty()) {
            for (int s = 0; s < sections; ++s)
                nodes.append(QVariantMap{{"code", QStringLiteral("S%1").arg(s)}, {"name", QStringLiteral("第%1组").arg(s)},
                                         {"parentCode", ""}, {"type", "1"}});
        } else {
            // The section's code prefixes each member's, so S3 yields S3-U0 to S3-U49 and codes
            // stay unique although names repeat between sections.
            for (int m = 0; m < kMembers; ++m)
                nodes.append(QVariantMap{{"code", QStringLiteral("%1-U%2").arg(node).arg(m)},
                                         {"name", QStringLiteral("老师%1").arg(m)}, {"parentCode", node}, {"type", "2"}});
        }
        return devserver::Reply::json(QVariantMap{{"result", nodes}});
    });
}

void serveFeedback(int n)
{
    QVariantList all;
    // The flags follow the index: receiver 0 has both at "0", receiver 3 is unread but received,
    // receiver 5 is read but not received, and receiver 1 has both at "1".
    for (int i = 0; i < n; ++i)
        all.append(QVariantMap{{"receiverCode", QStringLiteral("U%1").arg(i)}, {"receiverName", QStringLiteral("老师%1").arg(i)},
                               {"isreaded", i % 3 ? "1" : "0"}, {"isreceived", i % 5 ? "1" : "0"}});
    g_server->setHandler("oa", "GET", devserver::MailEndpoints::kFeedback, [all](const devserver::Request &r) {
        const int page = r.query.value("pageNumber").toInt();
        const int size = r.query.value("pageSize").toInt();
        // Pages count from one: page 2 of size 10 starts at offset 10, and a page past the end is
        // empty. A missing parameter converts to 0 and also gets an empty list, never a negative
        // offset.
        return devserver::Reply::json(
            QVariantMap{{"rows", page >= 1 && size >= 1 ? all.mid(qsizetype(page - 1) * size, size) : QVariantList{}}});
    });
}

void show(platform::ViewController *screen)
{
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new BaseNavigationController(screen));
    w->show();
    QCoreApplication::processEvents();
}

class Counter : public AddContactViewControllerDelegate {
public:
    void getContacts(const QList<std::shared_ptr<GroupModel>> &contacts) override { handed = int(contacts.size()); }
    // Starts at -1 so that a confirm that never reached the delegate differs from one that handed
    // over no contacts.
    int handed = -1;
};

// Opens every section (waiting for its members), marks it, and confirms.
bool markAllAndConfirm(AddContactViewController *picker, Counter &counter, int sections)
{
    if (!waitUntil([&] { return picker->headerModelArr().size() == sections; }))
        return false;
    for (int s = 0; s < sections; ++s) {
        // The header is requested directly from the picker and owned here, so it has to live
        // through both clicks and is deleted at the end of the turn.
        std::unique_ptr<QWidget> header(picker->viewForHeaderInSection(picker->contactTableView(), s));
        picker->clickSpared(qobject_cast<OrganizationCell *>(header.get()));
        // The section is marked only once its members are in. value() gives an empty list for a
        // section with no entry yet, so the wait simply continues.
        if (!waitUntil([&] { return picker->cellModelArr().value(s).size() == kMembers; }))
            return false;
        picker->clickSelected(qobject_cast<OrganizationCell *>(header.get()));
    }
    QCoreApplication::processEvents();
    picker->addcontacts();
    // Counts the groups handed over, one a section, not the members: 10 sections must give 10, not
    // 500.
    return counter.handed == sections;
}

void BM_RecipientTreeMarkAllAndConfirm(benchmark::State &state)
{
    const int sections = int(state.range(0));
    serveTree(sections);
    Home home;
    for (auto _ : state) {
        // Declared inside the loop and ahead of the picker; the teardown below runs before it goes
        // out of scope, so the delegate pointer stays valid while the picker lives.
        Counter counter;
        auto *root = new platform::ViewController;
        show(root);
        auto *picker = new AddContactViewController;
        picker->setAddcontactDelegate(&counter);
        root->navigationController()->pushViewController(picker, false);
        if (!markAllAndConfirm(picker, counter, sections))
            state.SkipWithError("the tree was not marked and confirmed");
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["members"] = sections * kMembers;
    // One request for the section list and one for each section's members, so 10 sections take 11.
    state.counters["requests_per_pass"] = sections + 1;
}
BENCHMARK(BM_RecipientTreeMarkAllAndConfirm)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FeedbackPagedToTheEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    serveFeedback(n);
    Home home;
    for (auto _ : state) {
        auto *feedback = new ReceiveFeedbackViewController;
        auto mail = std::make_shared<FileModel>();
        mail->setFileCode("F0001");
        feedback->setFileModel(mail);
        show(feedback);
        // The first page arrives without a pull-up and holds ten receivers, or all of them if
        // there are fewer; with n = 10 the loop below does not run.
        bool ok = waitUntil([&] { return feedback->feedbackModelArray().size() == qMin(n, 10); });
        while (ok && feedback->feedbackModelArray().size() < n) {
            const qsizetype before = feedback->feedbackModelArray().size();
            feedback->loadMoreData();
            // Each pull-up has to lengthen the list before the next is sent; one that adds nothing
            // within the time limit ends the loop as a failure.
            ok = waitUntil([&] { return feedback->feedbackModelArray().size() > before; });
        }
        if (!ok)
            state.SkipWithError("the feedback did not page to the end");
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // Rounds up to whole pages: 10 receivers take 1 request and 1,000 take 100.
    state.counters["requests_per_pass"] = (n + 9) / 10;
}
BENCHMARK(BM_FeedbackPagedToTheEnd)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
