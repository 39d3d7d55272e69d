#pragma once
// Owning handles for GLib, GObject and WebKit resources, taken the moment they are obtained.

#include <memory>
#include <utility>

#include "platform/gtk/gtk_compat.hpp"

namespace zeko::platform::gtk {

// A counted reference to a GObject (or any type with a ref and an unref function).
template <class T, class Traits>
class RefPtr {
 public:
  RefPtr() = default;
  // Takes over a reference the caller owns.
  static RefPtr adopt(T* p) {
    RefPtr r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of its own.
  static RefPtr ref(T* p) {
    if (p) Traits::ref(p);
    return adopt(p);
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) Traits::ref(p_);
  }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() {
    if (p_) Traits::unref(p_);
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { RefPtr().swap_with(*this); }

 private:
  void swap_with(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  T* p_ = nullptr;
};

struct GObjectTraits {
  static void ref(gpointer p) { g_object_ref(p); }
  static void unref(gpointer p) { g_object_unref(p); }
};

template <class T>
using GObjectPtr = RefPtr<T, GObjectTraits>;

// A floating GObject (a new widget) made ours.
template <class T>
GObjectPtr<T> ref_sink(T* p) {
  g_object_ref_sink(p);
  return GObjectPtr<T>::adopt(p);
}

struct ScriptReplyTraits {
  static void ref(WebKitScriptMessageReply* p) { webkit_script_message_reply_ref(p); }
  static void unref(WebKitScriptMessageReply* p) { webkit_script_message_reply_unref(p); }
};
using ScriptReplyPtr = RefPtr<WebKitScriptMessageReply, ScriptReplyTraits>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GStrvDeleter {
  void operator()(gchar** v) const { g_strfreev(v); }
};

struct PtrArrayDeleter {
  void operator()(GPtrArray* a) const { g_ptr_array_unref(a); }
};
using PtrArrayPtr = std::unique_ptr<GPtrArray, PtrArrayDeleter>;

struct BytesDeleter {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesDeleter>;

// A main-loop source, destroyed (and so never dispatched again) when this goes away.
struct SourceDeleter {
  void operator()(GSource* s) const {
    g_source_destroy(s);
    g_source_unref(s);
  }
};
using SourcePtr = std::unique_ptr<GSource, SourceDeleter>;

struct ProxySettingsDeleter {
  void operator()(WebKitNetworkProxySettings* s) const { webkit_network_proxy_settings_free(s); }
};
using ProxySettingsPtr = std::unique_ptr<WebKitNetworkProxySettings, ProxySettingsDeleter>;

// One signal handler, disconnected when this goes away. Keeps its instance alive meanwhile.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data)
      : instance_(GObjectPtr<GObject>::ref(static_cast<GObject*>(instance))),
        id_(g_signal_connect_data(instance, signal, callback, data, nullptr, GConnectFlags{})) {}
  SignalConnection(SignalConnection&& o) noexcept : instance_(std::move(o.instance_)), id_(std::exchange(o.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& o) noexcept {
    disconnect();
    instance_ = std::move(o.instance_);
    id_ = std::exchange(o.id_, 0);
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    // A destroyed widget has dropped its handlers already.
    if (id_ != 0 && instance_ && g_signal_handler_is_connected(instance_.get(), id_)) {
      g_signal_handler_disconnect(instance_.get(), id_);
    }
    id_ = 0;
    instance_.reset();
  }

 private:
  GObjectPtr<GObject> instance_;
  gulong id_ = 0;
};

// A C callback pointer of any signature, as GLib's signal API takes it.
template <class F>
GCallback as_callback(F* f) {
  return reinterpret_cast<GCallback>(f);
}

}  // namespace zeko::platform::gtk
