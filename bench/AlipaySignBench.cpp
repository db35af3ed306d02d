// Alipay orders signed on the device (AliPayTool::sign, RSA-SHA1 with a 2048-bit key) and
// verified as the devserver's gateway verifies them, 10 and 1,000 orders a run: the cost per
// order should stay flat.
#include "devserver/services/PayService.h"
#include "payment/AliPayTool.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// PEM texts of one key pair: the private one signs, the public one verifies.
struct Keys {
    QByteArray privatePem, publicPem;
};

// Generates the pair on the first call and returns the same one afterwards, so signatures and the
// key that checks them match.
const Keys &keys()
{
    static const Keys k = [] {
        Keys out;
        EVP_PKEY *key = EVP_RSA_gen(2048);
        BIO *priv = BIO_new(BIO_s_mem());
        BIO *pub = BIO_new(BIO_s_mem());
        // No cipher and no passphrase are given, so the private key is written unencrypted and
        // loads without a prompt.
        PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_PUBKEY(pub, key);
        char *data = nullptr;
        // data points into memory the BIO owns, so the bytes are copied into a QByteArray before
        // BIO_free().
        long n = BIO_get_mem_data(priv, &data);
        out.privatePem = QByteArray(data, n);
        n = BIO_get_mem_data(pub, &data);
        out.publicPem = QByteArray(data, n);
        BIO_free(priv);
        BIO_free(pub);
        EVP_PKEY_free(key);
        return out;
    }();
    return k;
}

// Each number gives a different text, and the same number gives the same text again, which lets
// verification rebuild exactly what was signed.
QString orderText(int i)
{
    return QStringLiteral("partner=\"3917402658813546\"&seller_id=\"pay@anlan.example.com\"&out_trade_no=\"T%1\""
                          "&subject=\"积分套餐\"&body=\"100积分\"&total_fee=\"10\"&service=\"mobile.securitypay.pay\"")
        .arg(i);
}

void BM_SignOrders(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(AliPayTool::sign(orderText(i), keys().privatePem));
    }
    // Counts orders, not passes: 5 iterations of 1,000 orders give 5,000 items, so the rates of
    // both sizes can be compared.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SignOrders)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_VerifyOrders(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QByteArray> signatures;
    // The signature arrives as percent-escaped Base64, so the escapes are undone first and the
    // Base64 second. This happens ahead of the timed loop to keep signing out of the measurement.
    for (int i = 0; i < count; ++i)
        signatures.append(QByteArray::fromBase64(QByteArray::fromPercentEncoding(AliPayTool::sign(orderText(i), keys().privatePem).toLatin1())));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            if (!devserver::PayService::verifyRsaSha1(orderText(i).toUtf8(), signatures[i], keys().publicPem))
                state.SkipWithError("a signature did not verify");
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VerifyOrders)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK lines register their functions during static initialisation, before this main
// runs.
BENCHMARK_MAIN();
