#pragma once

#include <strophe.h>

namespace platform {

// libstrophe, opened at the first chat connection instead of linked: with the TLS library
// under it, it is a large share of what the loader relocates at start-up, and the first
// screen never needs it. The functions XmppStream calls, by their own names.
#define ANLAN_STROPHE_FUNCTIONS(F)                                                                \
    F(xmpp_initialize) F(xmpp_ctx_new) F(xmpp_ctx_free) F(xmpp_free) F(xmpp_run_once)              \
    F(xmpp_conn_new) F(xmpp_conn_release) F(xmpp_conn_set_jid) F(xmpp_conn_set_pass)                \
    F(xmpp_conn_set_cafile) F(xmpp_conn_set_sm_state) F(xmpp_conn_get_sm_state)                     \
    F(xmpp_conn_get_bound_jid) F(xmpp_conn_is_connected) F(xmpp_conn_is_disconnected)               \
    F(xmpp_conn_is_secured) F(xmpp_free_sm_state) F(xmpp_handler_add) F(xmpp_connect_client)        \
    F(xmpp_disconnect) F(xmpp_send_raw) F(xmpp_stanza_to_text)                                      \
    F(xmpp_stanza_release) F(xmpp_conn_set_sockopt_callback) F(xmpp_conn_send_queue_len)            \
    F(xmpp_conn_send_queue_drop_element)                                                             \
    F(xmpp_conn_is_connecting) F(xmpp_conn_set_flags) F(xmpp_stanza_get_name)                  \
    F(xmpp_conn_set_certfail_handler) F(xmpp_tlscert_get_conn) F(xmpp_stanza_get_attribute)   \
    F(xmpp_stanza_get_ns)

struct StropheLibrary {
#define ANLAN_STROPHE_POINTER(name) decltype(&::name) name = nullptr;
    ANLAN_STROPHE_FUNCTIONS(ANLAN_STROPHE_POINTER)
#undef ANLAN_STROPHE_POINTER

    // The library's functions, opening it (and calling xmpp_initialize) the first time;
    // null, logged once, when it cannot be opened or lacks one of them. Main thread.
    static const StropheLibrary *open();
    // Whether it has been opened in this process.
    static bool isOpen();
};

} // namespace platform
