#pragma once

// Anything that answers a language-refresh request (skinned views and windows pass it on to their children).
class LanguageRefreshing
{
public:
    virtual ~LanguageRefreshing() = default;
    virtual void refreshLanguage() = 0;
};
