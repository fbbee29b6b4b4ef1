/*
 * Carries launch tokens from the environment into a D-Bus style map and back. Both directions
 * share the two keys below, so a map written here reads back as the same tokens.
 */
#include "desktop/launch_tokens.h"

#include <QVariant>

namespace zindrav {

namespace {

const QString activation_token_key = QStringLiteral("activation-token");
const QString startup_id_key = QStringLiteral("desktop-startup-id");

}  // namespace

LaunchTokens launch_tokens_from_environment() {
    return {.activation_token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"),
            .startup_id = qEnvironmentVariable("DESKTOP_STARTUP_ID")};
}

QVariantMap platform_data(const LaunchTokens& tokens) {
    QVariantMap data;
    // An empty token gets no entry; launch_tokens_from turns a missing key back into an empty
    // string, as it does a value that isn't convertible to one.
    if (!tokens.activation_token.isEmpty())
        data.insert(activation_token_key, tokens.activation_token);
    if (!tokens.startup_id.isEmpty()) data.insert(startup_id_key, tokens.startup_id);
    return data;
}

LaunchTokens launch_tokens_from(const QVariantMap& platform_data) {
    return {.activation_token = platform_data.value(activation_token_key).toString(),
            .startup_id = platform_data.value(startup_id_key).toString()};
}

}  // namespace zindrav
