#pragma once

#include "core/BaseViewController.h"
#include "learning/ExampaperModel.h"
#include "learning/SubjectModel.h"

#include "platform/ui/TableView.h"

#include <QPointer>
#include <memory>

// The papers of one answer activity ("试卷列表"), reloaded every time the screen comes on
// screen. One row stands for the whole activity and its last level; the award button
// reveals the redeem codes won once the last level has a score. A tap plays the first open
// level, shows the result board when all are answered, or, while the user's location is
// not set, opens the location screen.
class ExamPaperViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ExamPaperViewController(QObject *parent = nullptr);

    static QString papersPath() { return QStringLiteral("/exam/getExamPapersAndUserAnswerInfoToInterface.action"); }
    // What a tap on an activity does: its papers for a logged-in user, else the login
    // screen in a stack of its own.
    static void openSubject(platform::ViewController *owner, const std::shared_ptr<SubjectModel> &subject);

    QString subjectId() const { return m_subjectId; }
    void setSubjectId(const QString &id) { m_subjectId = id; }
    std::shared_ptr<SubjectModel> subModel() const { return m_subModel; }
    void setSubModel(std::shared_ptr<SubjectModel> subject) { m_subModel = std::move(subject); }

    platform::TableView *paperTableView() const { return m_paperTableView; }
    const QList<std::shared_ptr<ExampaperModel>> &papers() const { return m_papers; }
    int flag() const { return m_flag; }
    bool awardShown() const { return m_awardShown; }

    void setUpRightButton();
    void loadExamPaperData();
    void showAward();
    // The title the row's button gets when the last level has a score.
    QString answerButtonTitle() const;

    int numberOfRowsInSection(platform::TableView *, int) override { return m_papers.isEmpty() ? 0 : 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void parseResult(const QVariant &reply);

    QString m_subjectId;
    std::shared_ptr<SubjectModel> m_subModel;
    QPointer<platform::TableView> m_paperTableView;
    QList<std::shared_ptr<ExampaperModel>> m_papers;
    int m_flag = 0;
    bool m_awardShown = false;
};
