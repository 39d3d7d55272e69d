/*
 * Decides whether a command sent by a page may run, and with which scopes. The page's URL is first
 * classed as local or remote; then, under the mutex, the denied table is consulted before the
 * allowed one, and the scopes of all matching entries are gathered into the decision. Only after
 * that is a missing grant turned into a refusal, because some local application commands need
 * none.
 */
#include <algorithm>

#include "acl/page_origin.hpp"
#include "acl/permissions.hpp"

namespace zeko::acl {
namespace {

bool any_matches(const std::vector<Glob>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const Glob& g) { return g.matches(label); });
}

// The kinds must be equal, so an entry for local pages never admits a remote one. A remote entry
// needs one matching URL pattern and admits nothing when its list is empty.
bool admits_origin(const ResolvedEntry& entry, OriginKind page_kind, std::string_view page_url) {
  if (entry.origin != page_kind) return false;
  if (entry.origin == OriginKind::Local) return true;
  return std::any_of(entry.remote_urls.begin(), entry.remote_urls.end(),
                     [&](const std::string& pattern) { return Glob(pattern).matches(page_url); });
}

}  // namespace

Authority::Authority(ResolvedPermissions tables, std::string page_origin)
    : tables_(std::move(tables)), page_origin_(std::move(page_origin)) {}

AccessDecision Authority::test(std::string_view id, std::string_view window_label,
                               std::string_view webview_label, std::string_view page_url) const {
  AccessDecision decision;
  decision.id = parse_command_id(id);
  // Returns before any table is read, so neither a grant nor a denial affects this command.
  if (id == kChannelDataCommand) return decision;

  const OriginKind page_kind = is_on_origin(page_url, page_origin_) ? OriginKind::Local : OriginKind::Remote;
  bool granted = false;
  {
    std::lock_guard lock(mutex_);
    // Denial goes before any grant, whatever the window or the origin.
    if (!tables_.denied.contains(std::string(id))) {
      if (const auto allowed = tables_.allowed.find(std::string(id)); allowed != tables_.allowed.end()) {
        for (const auto& entry : allowed->second) {
          if (!admits_origin(entry, page_kind, page_url)) continue;
          // One matching label is enough, either the webview's or the window's.
          if (!any_matches(entry.webviews, webview_label) && !any_matches(entry.windows, window_label)) continue;
          // The loop goes on after a match, since later entries may add scopes of their own.
          granted = true;
          if (entry.scope_id) {
            if (const auto scope = tables_.command_scopes.find(*entry.scope_id); scope != tables_.command_scopes.end()) {
              decision.command_scopes.push_back(scope->second);
            }
          }
        }
      }
    }
    if (granted && decision.id.is_facility) {
      if (const auto scope = tables_.facility_scopes.find(decision.id.facility); scope != tables_.facility_scopes.end()) {
        decision.facility_scope = scope->second;
      }
    }
  }

  // Application commands run from the shell's own page without a grant, unless the application
  // declares permissions for them.
  const bool binds = decision.id.is_facility || page_kind == OriginKind::Remote || tables_.app_permissions;
  if (binds && !granted) {
    decision.refused = true;
    decision.refusal = "Command " + std::string(id) + " not allowed by ACL";
    decision.command_scopes.clear();
  }
  return decision;
}

}  // namespace zeko::acl
