#pragma once

#include "core/BaseViewController.h"
#include "model/BookModel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>

// A book of the shop: picture, present and list price, name, author, publisher and
// introduction, and below them the site's detail page, as tall as its content; a buy
// button at the bottom hands the book to the order form. The page loads its commodity once;
// buy does nothing until the commodity has arrived.
class BookDetailViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit BookDetailViewController(QObject *parent = nullptr);

    // The commodity to show, before the view loads.
    void setCodeString(const QString &code) { m_codeString = code; }
    QString codeString() const { return m_codeString; }
    // A book already at hand (no request is sent when no code is set).
    void setBookModel(const std::shared_ptr<BookModel> &model) { m_bookDetail = model; }
    std::shared_ptr<BookModel> bookModel() const { return m_bookDetail; }

    void clickBuyButton();
    void buy() { clickBuyButton(); }

    platform::ScrollView *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *bookInfoView() const { return m_bookInfoView; }
    platform::ImageView *bookImageView() const { return m_bookImageView; }
    QLabel *presentPriceLabel() const { return m_presentPriceLabel; }
    QLabel *originalPriceLabel() const { return m_originalPriceLabel; }
    QLabel *bookNameLabel() const { return m_bookNameLabel; }
    QLabel *nameLabel() const { return m_bookNameLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *publisherLabel() const { return m_publisherLabel; }
    QLabel *adverLabel() const { return m_adverLabel; }
    platform::WebView *webView() const { return m_webView; }
    QPushButton *buyButton() const { return m_buyButton; }
    QPushButton *leftButton() const { return m_leftButton; }
    // The height of the web page's content, as last measured.
    int webContentHeight() const { return m_webContentHeight; }

    void webViewDidStartLoad(platform::WebView *) override;
    void webViewDidFinishLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &error) override;

    // Lays the info block, the web page and the buy button out again.
    void layoutPage();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void getPageData();
    void buildUI();
    void setUpLeftButton();

    QString m_codeString;
    std::shared_ptr<BookModel> m_bookDetail;
    int m_webContentHeight = 0;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_bookInfoView;
    QPointer<platform::ImageView> m_bookImageView;
    QPointer<QLabel> m_presentPriceLabel;
    QPointer<QLabel> m_originalPriceLabel;
    QPointer<QLabel> m_bookNameLabel;
    QPointer<QLabel> m_authorLabel;
    QPointer<QLabel> m_publisherLabel;
    QPointer<QLabel> m_adverLabel;
    QPointer<platform::WebView> m_webView;
    QPointer<QPushButton> m_buyButton;
    QPointer<QPushButton> m_leftButton;
};
