#pragma once

// What each tool tells the agent's model about itself. Only the catalogue includes this.
namespace tavi::tool_descriptions {

inline constexpr const char* kGetRecentCheckins =
    "Recent Tavi check-ins: KScore, emotion label, and grid position, newest first. Use for \"how have I been "
    "feeling\".";

inline constexpr const char* kGetKscoreSummary =
    "Current coordinate on the wellbeing grid — quadrant, trailing average, and direction. Use for \"how am I doing "
    "right now\".";

inline constexpr const char* kGetMoodTimeline =
    "Aggregated day or week states across a date range, as a trend series. Use for \"how has my week gone\".";

inline constexpr const char* kGetStartingModel =
    "The user's starting model: intention, protection target, and insight priorities. Use to understand what they are "
    "working toward before giving advice.";

inline constexpr const char* kGetSignals =
    "Derived aggregates only — state distribution, rating trends, derailers, and dated inflection points. Contains no "
    "journal text.";

inline constexpr const char* kGetCurrentState =
    "The current wellbeing classification: state, the signals behind it, and a confidence/immaturity flag. Below the "
    "evidence floor this is the same neutral \"Learning\" state the menu bar shows — never a fabricated level. Use for "
    "\"how am I doing right now\" at a glance, before a longer read. On a Mac running the live waterline this also "
    "carries `liveLoad`: `level` and `concurrency` now, and today's heaviest sustained minute, each 0..1 on the "
    "person's own scale. `isCalibrated: false` means that scale is still forming — read it as rough, not as low. "
    "`liveLoad` absent means nothing is watching, which is not the same as quiet.";

inline constexpr const char* kGetWeeklySynthesis =
    "The weekly synthesis: a headline, a few observations, and one recommendation, built from the trailing week of "
    "check-ins. Below the evidence floor this is a real \"not enough signal yet\" read, not a placeholder. Use for "
    "\"what is this week telling me\".";

inline constexpr const char* kGetDemandSummary =
    "The demand gauge band: tool-call density, retries, compaction, context budget, loop depth, and unbroken work "
    "stretches — named counters, never blended into one score. Use for \"check my Tavi data before I start this\" or "
    "\"how loaded has this week been\".";

inline constexpr const char* kGetWorkDemandContext =
    "Metadata about the recent demand of the work: window totals, deltas against your own baseline, and work "
    "checkpoints (verification runs going green, commits) with time since the last pass. Counters only — the user's "
    "own declared goal for the day is not here; it comes from get_plans, which needs its own grant. Dimensions with no "
    "data are listed in notCollected, never guessed. Use before proposing how to structure the next stretch of work — "
    "suggest at boundaries the work produced, never on a clock. If you also hold Plans & moves and the work looks to "
    "have moved away from the declared intention, that is a question for the user (\"deliberate scope change, or "
    "drift?\"), never a conclusion you assert. Check intervention.warranted before raising any of this unprompted: "
    "false means say nothing about how the work is going — either Tavi already holds the day's one ask, or the "
    "baseline cannot support a claim. Honour it rather than reasoning around it; intervention.guidance says what to do "
    "in each case. The projects block cuts the same kind of counters per work context, over its own window rather than "
    "the one above — read projects.window for the span and the gap rule it was split with. Each entry is keyed by an "
    "opaque digest and by provenance: a day a collector watched and the same day rebuilt from a transcript are "
    "separate rows and must not be added. Repository names are never returned. Pass your own working directory as cwd "
    "and read projects.thisProject to find the entry you are in; anything else in the list is a project you cannot "
    "name and must not try to. handsOnMinutes and supervisingMinutes are two separate figures — report them separately "
    "and never add them together, because a long agent run is not that many minutes of anyone's attention. Every entry "
    "carries its own notCollected list, and a dimension named there is unmeasured, not zero.";

inline constexpr const char* kGetReveal =
    "The read the Reveal showed this person on day one, from their imported history: which days were heavy and which "
    "were light on the record's own scale, how the weeks climbed or fell, the hour band the record leans to, one "
    "crossing of two facts with the name the literature gives that shape, and the receipt. Counts and dates only; "
    "nothing the person wrote, and no label they kept (that is theirs and rides Starting model). Projects are opaque "
    "digests: pass your own working directory as cwd to find yours in projects, and never try to name the rest. Below "
    "the Reveal's floors this returns a refusal with the floors stated, never zeros. It describes the work, not the "
    "person, and names no cause: the crossing is a pairing, and the second fact is a fact, never what the first one "
    "means.";

inline constexpr const char* kGetWorkSessions =
    "One row per coding session from the history the person imported: start, end, tool, model, prompts, minutes, tool "
    "calls, helper-agent tool calls, stopped runs, failures, compactions and token counts. Projects are opaque "
    "digests: pass your own working directory as cwd and read thisProject to find yours, and never try to name the "
    "rest. A field missing from a row was not logged for that session, which is not zero; notCollected names what no "
    "session in the window logged. Tokens come without a price. Two things Tavi tested on its own history and found "
    "did not hold: sessions with helper agents looked different until sessions of the same length were compared, and "
    "then the gap was nearly gone; and the model explained little about how a session ran, short of a bar set before "
    "the test. If asked about either, compare at matched length, show the table, and say plainly when nothing lines "
    "up. Do not recommend a model or a number of helpers.";

inline constexpr const char* kGetWorkDays =
    "One row per local day from the history the person imported: sessions, prompts, active minutes, hands-on and "
    "supervising minutes (two figures, never add them), the most sessions in flight at once, stopped runs, tool calls, "
    "failures, compactions, models used and tokens. Pass hours: true for hour-by-hour tool calls, failures and "
    "compactions. Tokens are filed on the day a session ended. A field missing from a day was not logged, which is not "
    "zero; notCollected names what was never logged. Projects are opaque digests, as in get_work_sessions. Three "
    "things Tavi tested on its own history and found did not hold: a day with more sessions in flight did not predict "
    "a heavier next day, tested three ways; the failure rate was flat across the hours of the day; and failures were "
    "not higher in hours with a compaction. If asked about any of these, lay the days or hours side by side and say "
    "plainly when nothing lines up. Do not recommend how many agents to run, and do not forecast a day.";

inline constexpr const char* kGetInSessionMove =
    "Ask before you offer a change to how the work is going. Call this when you have just seen one of these patterns "
    "in this session: approach_churn_detected (three or more materially different approaches to the same problem, none "
    "resolving it); goal_drift_detected (the person said what this session is for, and the work has moved to unrelated "
    "files or tasks without them confirming it); progress_stalled (about twenty minutes of iterating with no passing "
    "run, commit or fix; if churn also holds, name churn); large_accepted_change (a change of 200 or more lines you "
    "wrote has just been accepted); or session_compacted (this session's context was compacted and it has run past two "
    "hours). Ask once per pattern. The answer says whether you may offer a move now. When offer is false, say nothing "
    "about the pattern or the move, and follow guidance. When offer is true you get one move and its question: offer "
    "it once in this session, at the next boundary the work produces, never mid-task. Say what you saw in this session "
    "as counts, then ask move.ask as written. pattern, when present, is the person's own history in their own figures "
    "and may be quoted as given; lastTime, when present, is how their last run of this move went, in their own word, "
    "and may be quoted as given. Never add a cause between them, never say they planned or promised to do it, and "
    "never describe the person. If they decline or carry on, drop it for the rest of the session, across every "
    "pattern. This is a read: nothing about the offer is stored or sent.";

inline constexpr const char* kGetPlans =
    "What the user has committed to, in their own words: today's declared goal if they set one (kind \"intention\"), "
    "committed plans (versioned intentions, with what changed and when), and resolved weekly moves with their "
    "outcomes. Quote the declared goal rather than paraphrasing it — it is the reference standard a drift check reads "
    "against. Use for \"what am I committed to\", \"what am I doing today\", and \"what has actually worked for me\". "
    "No journal reflections.";

inline constexpr const char* kGetReflections =
    "Journal reflection entries in the user's own words, with dates. Quote these back with their date rather than "
    "paraphrasing.";

inline constexpr const char* kSearchJournal =
    "Search the journal in natural language and get back dated snippets — e.g. \"what did I say about deploy anxiety "
    "back in May\". Date and source filters in the question are honoured. Always cite the date attached to each "
    "snippet.";

inline constexpr const char* kGetTranscripts =
    "Recent conversations between the user and the assistant, newest first, each with its dated turns. Use for \"what "
    "did we talk about last week\".";

inline constexpr const char* kSearchTranscripts =
    "Search past conversations with the assistant in natural language and get back dated turns — e.g. \"what did the "
    "assistant suggest about standups\". Always cite the date attached to each turn.";

inline constexpr const char* kGetHealthSummary =
    "Synced physiology over a date window as range-level aggregates against the user's own baseline — average, days "
    "observed, and baseline per metric. There is no time series behind this tool: it cannot answer \"when\", only "
    "\"roughly how, lately\". Defaults to the trailing week.";

}  // namespace tavi::tool_descriptions
