#pragma once

#include "core/BaseViewController.h"
#include "model/ColumnModel.h"
#include "model/ModuleModel.h"
#include "model/WordDetailModel.h"
#include "model/WordModel.h"
#include "teaching/literacy/BottomMenuDelegate.h"
#include "teaching/literacy/DrawerView.h"
#include "teaching/literacy/LittleTipsView.h"
#include "teaching/literacy/LittleTipsViewDelegate.h"

#include "platform/media/ClipPlayer.h"
#include "platform/ui/AnimatedImageView.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

class BottomMenuView;
class QLabel;
namespace platform {
class ImageButton;
class ScrollView;
}

// The character learning screen: the selected character's pinyin, meaning, example words
// and picture, its two pronunciations, the word strip to step through the characters, the
// meanings page, and the tabs for pronunciation, stroke order and tracing practice.
//
// Opened with a literacy column and its module (the column's word list, then each word's
// detail, shown in the order the details arrive) or with a list of word-detail objects
// (the trial list of the bundle, or the results of a word search), converted in order.
class LearnViewController : public BaseViewController, public BottomMenuDelegate, public LittleTipsViewDelegate {
    Q_OBJECT
public:
    explicit LearnViewController(QObject *parent = nullptr);
    ~LearnViewController() override;

    // The opener's: a literacy column and its module, the records the column list shows,
    // or the characters themselves.
    void setColumnModel(const std::shared_ptr<ColumnModel> &column) { m_columnModel = column; }
    void setModuleModel(const std::shared_ptr<ModuleModel> &module) { m_moduleModel = module; }
    void setOtherPageArray(const QVariantList &words) { m_otherPageArray = words; m_hasOtherPageArray = true; }
    std::shared_ptr<ColumnModel> columnModel() const { return m_columnModel; }
    std::shared_ptr<ModuleModel> moduleModel() const { return m_moduleModel; }
    const QVariantList &otherPageArray() const { return m_otherPageArray; }

    // The word-detail conversion of one reply; the character is appended and shown.
    void afterLoadLiteracyByWordCode(const QVariant &reply);
    void buildUI();
    void setUpUIWithModel(const std::shared_ptr<WordDetailModel> &model);

    // The word strip's actions (also reached up the chain of views).
    Q_INVOKABLE void previousAction() override;
    Q_INVOKABLE void nextAction() override;
    Q_INVOKABLE void selectActionWithButton(QWidget *button) override;
    // The knowledge tip's next-character step.
    void clickNextWord() override;

    // Layout actions.
    Q_INVOKABLE void prounciationAction(QWidget *sender = nullptr);
    Q_INVOKABLE void jumpToWordDetail(QWidget *sender = nullptr);
    Q_INVOKABLE void buttonAction(QWidget *tab);
    Q_INVOKABLE void praticeButtonAction(QWidget *button);
    void prounciation1WithWordDetailModel(const std::shared_ptr<WordDetailModel> &model);
    void prounciation2WithWordDetailModel(const std::shared_ptr<WordDetailModel> &model);
    void clear();
    void revocate();
    void confirm();
    void backAction() override;

    // State, for those who look.
    const QList<std::shared_ptr<WordDetailModel>> &wordDetailModelArray() const { return m_wordDetailModelArray; }
    const QList<std::shared_ptr<WordModel>> &dataList() const { return m_dataList; }
    int lastSelectIndex() const { return m_lastSelectIndex; }
    int lastIndex() const { return m_lastIndex; }
    int modelIndex() const { return m_modelIndex; }
    double offset() const { return m_offset; }
    std::shared_ptr<WordDetailModel> nowSingleModel() const { return m_nowSingleModel; }
    QString filePath() const { return m_filePath; }
    BottomMenuView *bottonMenuView() const { return m_bottonMenuView; }
    DrawerView *drawView() const { return m_drawView; }
    QWidget *buttonView() const { return m_buttonView; }
    LittleTipsView *tipsView() const { return m_tipsView; }
    platform::ClipPlayer *player() const { return m_player; }
    // The root view, which scrolls only on a display too short for the screen.
    platform::ScrollView *rootView() const { return m_scrollRoot; }
    QLabel *pronunciationLabel() const { return m_pronunciationLabel; }
    QLabel *interpretationLabel() const { return m_interpretationLabel; }
    QLabel *wordGroupLabel() const { return m_wordGroupLabel; }
    QLabel *wordImageView() const { return m_wordImageView; }
    platform::AnimatedImageView *strokeAnimation() const { return m_animation; }
    QWidget *contentBottomMenuView() const { return m_contentBottomMenuView; }
    QWidget *contentNextView() const { return m_contentNextView; }
    QWidget *wordsAndButtonView() const { return m_wordsAndButtonView; }
    platform::ImageButton *tab(int tag) const;
    platform::ImageButton *liXiButton() const { return tab(2016); }
    platform::ImageButton *biHuaButton() const { return tab(2015); }
    QWidget *pronunciationControl() const { return m_pronunciationControl; }
    QWidget *meaningsControl() const { return m_meaningsControl; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildLayout();
    void configInfo();
    void initView();
    void loadWordList();
    void afterLoadWordList(const QVariant &reply);
    void showPicture(const QString &path);
    void showAnimation(const QString &path);
    // Shows the file when cached, else downloads it and then shows it.
    void withCachedPicture(const QVariant &address, std::function<void(const QString &path)> use);
    void fetchAhead(const std::shared_ptr<WordDetailModel> &model);
    void playPronunciation(int n, const std::shared_ptr<WordDetailModel> &model);
    void startPlayer(const QString &path);
    void loadPracticeImageWithModel(const std::shared_ptr<WordDetailModel> &model);
    void creatDrawViewWith(const std::shared_ptr<WordDetailModel> &model);
    void creatConfirmAndClearButton();
    void getLittleTipsViewContentWithModel(const std::shared_ptr<WordDetailModel> &model);
    void phraseData(const QVariant &reply);
    void showSuccessTipView();
    void removePracticeButtons();
    void setTouchesOnPicture(bool on);
    platform::ImageButton *stripButton(int index) const;

    std::shared_ptr<ColumnModel> m_columnModel;
    std::shared_ptr<ModuleModel> m_moduleModel;
    QVariantList m_otherPageArray;
    bool m_hasOtherPageArray = false;

    QList<std::shared_ptr<WordDetailModel>> m_wordDetailModelArray;
    QList<std::shared_ptr<WordModel>> m_dataList;
    int m_lastSelectIndex = 0;
    double m_offset = 0;
    int m_lastIndex = 0;
    int m_modelIndex = 0;
    // Counts what the picture area was last asked to show, so a download that answers late
    // cannot replace what the person chose after it (a stroke animation by the plain picture).
    int m_pictureRequest = 0;
    std::shared_ptr<WordDetailModel> m_nowSingleModel;
    QString m_filePath;

    BottomMenuView *m_bottonMenuView = nullptr;
    QPointer<platform::ClipPlayer> m_player;
    QPointer<DrawerView> m_drawView;
    QPointer<QWidget> m_buttonView;
    QPointer<LittleTipsView> m_tipsView;
    QPointer<platform::AnimatedImageView> m_animation;

    platform::ScrollView *m_scrollRoot = nullptr;
    QWidget *m_rootView = nullptr;
    QLabel *m_pronunciationLabel = nullptr;
    QLabel *m_wordImageView = nullptr;
    QLabel *m_interpretationLabel = nullptr;
    QLabel *m_wordGroupLabel = nullptr;
    QWidget *m_contentBottomMenuView = nullptr;
    QWidget *m_contentNextView = nullptr;
    QWidget *m_wordsAndButtonView = nullptr;
    QWidget *m_pronunciationControl = nullptr;
    QWidget *m_meaningsControl = nullptr;
};
