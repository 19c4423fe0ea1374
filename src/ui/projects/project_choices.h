/*
 * Holds the option texts that ProjectDialog loads into its combo boxes and multi-select lists. The
 * dialog saves a picked entry as its text and not as its position, so a list can be reordered
 * without touching saved projects, while rewording an entry leaves documents with the old words
 * without a match. The lists are inline static members, so the source files that include this
 * header share one copy.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace divuzez {

// The fixed choices offered for a project's descriptive fields, in the order
// the project dialog lists them.
struct ProjectChoices {
    // The dialog preselects "Planning" for a new project by this exact text, so the entry and the
    // dialog have to be reworded together.
    static inline const QStringList STATUS = {"Planning", "Design", "Approved", "In Progress",
                                              "Completed"};
    static inline const QStringList PROJECT_TYPE = {"Background Music", "Foreground Music",
                                                    "Background & Foreground"};
    // A new project starts on "Retail", while the dialog passes "Corporate" when it loads a stored
    // one, so both words are also used outside this list.
    static inline const QStringList FACILITY = {"Retail",
                                                "House of Worship",
                                                "Entertainment",
                                                "Corporate",
                                                "Healthcare",
                                                "Government",
                                                "K-12",
                                                "University",
                                                "Fitness Center/Gym",
                                                "Restaurant/Bar",
                                                "Other"};
    static inline const QStringList BUDGET = {"TBD",         "Under $10k",   "$10k - $25k",
                                              "$25k - $50k", "$50k - $100k", "$100k - $250k",
                                              "$250k+"};
    static inline const QStringList INSTALLATION = {"New Construction", "Retrofit", "Renovation",
                                                    "Tenant Improvement", "Mixed"};
    static inline const QStringList AUDIO_INPUTS = {
        "Streaming Device", "Microphone/Paging", "Bluetooth Input",
        "CD Player",        "AV Presentation",   "FM/AM Radio Tuner",
        "Satellite Radio",  "Auxiliary Input",   "Network Audio Stream"};
    static inline const QStringList CONTROL_METHODS = {
        "Simple Volume Controls", "DSP-based System",    "Integrated AV Control",
        "App-based Control",      "Touch Panel Control", "Wall-mounted Controls",
        "Wireless Remote"};
    static inline const QStringList NETWORK = {"Existing Network", "New Network Required",
                                               "Dante/AoIP Required", "Wireless Only", "TBD"};
    // A stored plain string equal to the last entry is loaded by the dialog as no choice, whereas
    // ticking that entry saves it inside a list.
    static inline const QStringList ENVIRONMENT = {"Indoor Only",
                                                   "Outdoor Zones Included",
                                                   "Weather Resistance Required",
                                                   "High Humidity Environment",
                                                   "Temperature Extremes",
                                                   "Standard Environment"};
};

} // namespace divuzez
