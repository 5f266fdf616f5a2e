// The player's strikes on the grid-path family, inside its step handler:
// the close-range strike of probe 1 (touch and shield tests, scoring, debris
// bursts and body decal, the kill rules by the player's attack sprite, the
// decal's motion, the item drop and the removal) and the knock-down walk of
// probe 2. E is the visited actor (self of the walk), P the player (other).
#include "PlayerStep.h"

#include "vgame/CreationCode.h"
#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace player_step {

namespace {

// Both arguments live in temporaries for the whole RunScript call and are built last to first, the
// count before the name. DogKill passes the name "Dogs" with a count of 1.
void AddAchievement(Self self, Self other, const char32_t* name) {
    Tmp count = Int(1);
    Tmp text = Text(name);
    RunScript(scripts::AddAchievementProgress, self, other, text, count);
}

// ------------------------------------------------------ debris and decal

// ------------------------------------------------------------ kill rules

bool InHitSpriteSetA(ScriptValueInterface& s) { return IsSprite<5, 18, 87, 133, 134, 303, 1129, 1283, 1284, 1295>(s); }

// The frames are tested in the order listed, and the fold stops at the first match. The body is
// read without a null test, so callers must pass an existing one.
template <int... Frames>
bool FrameIs(Self decal) {
    return (EqInt(Var(decal, vrt::kVarImageIndex), Frames) || ...);
}

// SpawnDirectedDebrisBurst(E.x, E.y, E.47 - 180, flag, flag).
void DirectedDebris(Self e, Self p, int32_t flag) {
    Tmp f2 = Int(flag);
    Tmp f1 = Int(flag);
    // Variable 47 points from the striker's saved place to E, so subtracting 180 throws this burst
    // back toward the striker. With 47 at 270 the burst goes along 90.
    Tmp dir = Box(MinusInt(Var(e, 47), 180));
    Tmp y = Box(Var(e, vrt::kVarY));
    Tmp x = Box(Var(e, vrt::kVarX));
    RunScript(scripts::SpawnDebrisBurstC, e, p, x, y, dir, f1, f2);
}
// SpawnAimedDebrisBurst(E.x, E.y, E.47 - 180, flag).
void AimedDebris(Self e, Self p, int32_t flag) {
    Tmp f = Int(flag);
    Tmp dir = Box(MinusInt(Var(e, 47), 180));
    Tmp y = Box(Var(e, vrt::kVarY));
    Tmp x = Box(Var(e, vrt::kVarX));
    RunScript(scripts::SpawnDebrisBurstD, e, p, x, y, dir, f);
}

// S is the body sprite this effect belongs to, and Frames are the frames that get flag 1. A body
// showing S throws one burst whatever its frame, and the frame only picks the flag. A missing body
// or another sprite throws nothing, so calls for different sprites can follow one another and at
// most one acts.
template <int S, int... Frames>
void DecalFrameEffect(Self e, Self p, Self decal) {
    if (decal == nullptr || !Equal(Var(decal, vrt::kVarSpriteIndex), Sprite<S>())) return;
    DirectedDebris(e, p, FrameIs<Frames...>(decal) ? 1 : 0);
}

// Stands in for HitSpriteRules and FrameEffectRules when the killed actor is of object 41. It
// needs variable 42 to hold the body already, so it must run after DebrisBurstsAndDecal.
void DogKill(Self e, Self p) {
    AddAchievement(e, p, U"Dogs");
    Self decal = Held(e, 42);
    Tmp attack = Sprite44();
    if (InHitSpriteSetA(attack)) {
        PlaySound(Sound<6>());
        PlaySound(Sound<17>());
        if (decal != nullptr) Set(Var(decal, vrt::kVarSpriteIndex), Sprite<130>());
        // The draw stands outside the null test, so the sequence of random numbers stays the same
        // when there is no body. A draw of 2.7 gives floor 2 and frame 5, the highest possible.
        const int32_t frame = 3 + vrt::Builtin_floor(Random(3));
        if (decal != nullptr) SetInt(Var(decal, vrt::kVarImageIndex), frame);
    } else {
        if (decal != nullptr) Set(Var(decal, vrt::kVarSpriteIndex), Sprite<132>());
        PlayChosen(Sound<7>(), Sound<8>());
        const int32_t frame = 4 + vrt::Builtin_floor(Random(3));
        if (decal != nullptr) SetInt(Var(decal, vrt::kVarImageIndex), frame);
    }
}

// Writes to every instance of object 44, whereas Field44 and Sprite44 read the first one only.
void SetEvery44(int32_t variable, const ConstantRef& value) {
    WithObject(Object<44>(), nullptr, [&](Self f, Self) { Set(Var(f, variable), value); });
}

// Picks the look of the body from the player's attack sprite. Each rule reads that sprite afresh,
// because an earlier rule may have changed it. Both rules can apply to one kill: 133 is in set A
// and is also accepted by rule 2, which then replaces the look that rule 1 gave. Sprite 641 meets
// rule 2 alone.
void HitSpriteRules(Self e, Self p) {
    Self decal = Held(e, 42);
    // Rule 1: hit-sprite set A.
    {
        Tmp attack = Sprite44();
        if (InHitSpriteSetA(attack)) {
            PlaySound(Sound<6>());
            PlaySound(Sound<17>());
            // Picks 0 and 1 both give sprite 10 and pick 2 gives sprite 12. The frame below is 4
            // to 14: a draw of 10.9 gives 4 + 10 = 14.
            const int32_t pick = Choose(3);
            if (decal != nullptr) Set(Var(decal, vrt::kVarSpriteIndex), pick == 2 ? Sprite<12>() : Sprite<10>());
            const int32_t frame = 4 + vrt::Builtin_floor(Random(11));
            if (decal != nullptr) SetInt(Var(decal, vrt::kVarImageIndex), frame);
            Tmp again = Sprite44();
            // The pose moves on from 303 to 302, which is not in set A. Actors visited later in
            // the same walk then read 302 and no longer meet this rule.
            if (Equal(again, Sprite<303>())) SetEvery44(vrt::kVarSpriteIndex, Sprite<302>());
        }
    }
    // Rule 2: the thrown piece.
    {
        Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetA, e, p, object);
        Tmp attack = Sprite44();
        if (Truth(inSet) && (Equal(attack, Sprite<133>()) || Equal(attack, Sprite<641>()))) {
            Tmp piece = CreateAt(X(e), Y(e), Object<399>());
            Set(Var(e, 213), piece);
            const double turn = Random(20);
            // The draw is below 20, so the piece flies within 10 degrees of the blow. With
            // variable 47 at 90 and a draw of 15 the direction is 95.
            if (Self s = InstanceOf(piece)) SetReal(Var(s, vrt::kVarDirection), Var(e, 47).ToReal() - 10 + turn);
            const double speed = Random(2);
            if (Self s = InstanceOf(piece)) SetReal(Var(s, vrt::kVarSpeed), 1 + speed);
            PlaySound(Sound<6>());
            const int32_t pick = Choose(3);
            if (decal != nullptr) Set(Var(decal, vrt::kVarSpriteIndex), pick == 2 ? Sprite<636>() : Sprite<635>());
            const int32_t frame = vrt::Builtin_floor(Random(13));
            if (decal != nullptr) SetInt(Var(decal, vrt::kVarImageIndex), frame);
            // The bursts for sprites 635 and 636 are thrown here, once the frame (0 to 12) is
            // known. FrameEffectRules does not test these two sprites, so they are not thrown a
            // second time.
            DecalFrameEffect<635, 2, 6>(e, p, decal);
            DecalFrameEffect<636, 2, 3, 4>(e, p, decal);
        }
    }
}

// Runs after HitSpriteRules because the first two lines test the sprite and frame chosen there.
// The blocks below react to attack sprites outside set A, and choose the look themselves before
// any burst that depends on it.
void FrameEffectRules(Self e, Self p) {
    Self decal = Held(e, 42);
    DecalFrameEffect<10, 6, 12, 14>(e, p, decal);
    DecalFrameEffect<12, 6, 7, 8>(e, p, decal);
    {
        Tmp attack = Sprite44();
        if (Equal(attack, Sprite<4>())) {
            Set(Var(decal, vrt::kVarSpriteIndex), Sprite<63>());
            PlayChosen(Sound<7>(), Sound<8>());
            SetInt(Var(decal, vrt::kVarImageIndex), vrt::Builtin_floor(Random(3)) + 2);
            AimedDebris(e, p, FrameIs<3, 4>(decal) ? 1 : 0);
        }
    }
    {
        Tmp attack = Sprite44();
        if (Equal(attack, Sprite<304>())) {
            const int32_t pick = Choose(3);
            Set(Var(decal, vrt::kVarSpriteIndex), pick == 2 ? Sprite<317>() : Sprite<316>());
            PlayChosen(Sound<7>(), Sound<8>());
            SetReal(Var(decal, vrt::kVarImageIndex), Random(2));
            // The pose leaves 304 for sprite 1 and its animation stops. The next block reads the
            // pose again and finds 1, so it does not also act on this kill, and actors visited
            // later in the walk no longer see 304.
            SetEvery44(vrt::kVarSpriteIndex, Sprite<1>());
            WithObject(Object<44>(), nullptr, [&](Self f, Self) { SetInt(Var(f, vrt::kVarImageSpeed), 0); });
        }
    }
    {
        Tmp attack = Sprite44();
        if (IsSprite<167, 321, 1282>(attack)) {
            Set(Var(decal, vrt::kVarSpriteIndex), Sprite<169>());
            PlayChosen(Sound<7>(), Sound<8>());
            PlaySound(Sound<6>());
            // Frames 0 to 3 are possible. The frame must be set before the two calls below, since
            // both read it: frame 1 gives flag 1, frames 0 to 2 throw a piece, and frame 3 throws
            // none.
            SetInt(Var(decal, vrt::kVarImageIndex), vrt::Builtin_floor(Random(4)));
            AimedDebris(e, p, FrameIs<1>(decal) ? 1 : 0);
            ThrowBodyPiece(e, decal);
        }
    }
}

// The order matters because variable 42 is reused: it holds the score popup until ScoreStrikeKill
// has written the points, then DebrisBurstsAndDecal puts the body there for the look rules and
// KillFinish. Variable 47 must be set before the bursts, which are thrown along it.
void KillActor(Self e, Self p) {
    // Replaces mask 101, which StrikeGridPathFamily put on the actor before the shield test.
    Set(Var(e, vrt::kVarMaskIndex), Sprite<71>());
    SetInt(Global(70), 7);
    {
        Tmp popup = CreateAt(X(e), Y(e) - 12, Object<24>());
        Set(Var(e, 42), popup);
    }
    {
        // The sprite of a child of object 166 is replaced before scoring, and ScoreStrikeKill
        // chooses its rows by that sprite. None of 60, 114 and 43 is a low-row sprite, so these
        // actors score the full kill.
        Tmp parent;
        vrt::Builtin_object_get_parent(parent.handle(), &VarHandle(e, vrt::kVarObjectIndex));
        if (parent.handle().IsEmpty()) parent = Undefined();
        if (Equal(parent, Object<166>())) {
            if (InRoom(Room<14>())) Set(Var(e, vrt::kVarSpriteIndex), Sprite<60>());
            else Set(Var(e, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<114>() : Sprite<43>());
        }
    }
    ScoreStrikeKill(e);
    // The blow is measured from the saved place (variable 139 is x, 135 is y), not from where the
    // striker stands during the walk, which is further forward.
    SetReal(Var(e, 47), vrt::Builtin_point_direction(Field44(139), Field44(135), X(e), Y(e)));
    DebrisBurstsAndDecal(e);
    if (Equal(Var(e, vrt::kVarObjectIndex), Object<41>())) {
        DogKill(e, p);
    } else {
        HitSpriteRules(e, p);
        FrameEffectRules(e, p);
    }
    KillFinish(e, p, true);
}

}  // namespace

// The second test shifts E, not the player, by globals 603 and 604. With 603 at 12 and 604 at 0, E
// is tried 12 pixels to the right of its place.
bool Reached(Self e, Self p) {
    if (PlaceMeeting(e, p, X(e), Y(e), Object<44>().handle())) return true;
    return PlaceMeeting(e, p, X(e) + Global(603).ToReal(), Y(e) + Global(604).ToReal(), Object<44>().handle());
}

// TraceLineForObjects from E to the player's saved position in steps of 4,
// against objects 9, 21 and 39 (arguments evaluated last to first).
bool Shielded(Self e, Self p) {
    Tmp c = Share(Object<39>().handle());
    Tmp b = Share(Object<21>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(4);
    // The line ends at the place stored by Save, before the striker was moved forward. Ending it
    // at the current position could miss an obstacle the striker has already passed.
    Tmp y2 = Field(Object<44>(), 135);
    Tmp x2 = Field(Object<44>(), 139);
    Tmp y1 = Box(Var(e, vrt::kVarY));
    Tmp x1 = Box(Var(e, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForObjects, e, p, x1, y1, x2, y2, step, a, b, c);
    return Truth(hit);
}

// A body on another frame returns before any draw or creation. The piece's offsets follow the hit:
// for row 0, a hit at 0 degrees puts it 22 pixels to the right of the body, and a hit at 90
// degrees puts it 18 pixels above.
void KillShard(Self e, Self decal, const ShardRow& row) {
    if (!EqInt(Var(decal, vrt::kVarImageIndex), row.frame)) return;
    const double hit = Var(e, 47).ToReal();
    const double sy = Y(decal) + vrt::Builtin_lengthdir_y(row.dy, hit);
    const double sx = X(decal) + vrt::Builtin_lengthdir_x(row.dx, hit);
    Tmp created = CreateAt(sx, sy, Object<62>());
    Set(Var(e, 120), created);
    const double turn = Random(20);
    Self shard = InstanceOf(created);
    if (shard != nullptr) {
        SetReal(Var(shard, vrt::kVarImageAngle), hit - 10 + turn);
        Set(Var(shard, vrt::kVarDirection), Var(shard, vrt::kVarImageAngle));
    }
    // Drawn before the null test, so a piece that could not be made uses up the same two random
    // numbers as one that was.
    const double speed = Random(1) + 3;
    if (shard == nullptr) return;
    SetReal(Var(shard, vrt::kVarSpeed), speed);
    if (!row.extra) return;
    SetInt(Var(shard, vrt::kVarImageIndex), row.frame);
    Set(Var(shard, vrt::kVarImageYScale), Var(decal, vrt::kVarImageYScale));
}

// The rows have different frames, so at most one piece is thrown for a body.
void ThrowBodyPiece(Self e, Self decal) {
    for (const ShardRow& row : {ShardRow{0, 22, 18, false}, ShardRow{1, 12, 8, true}, ShardRow{2, 16, 12, true}})
        KillShard(e, decal, row);
}

// The first burst has 8 passes and the third 4, while the second varies from 2 to 5. Its passes 0
// and 1 run whatever is drawn, and a draw of 1.4 at k = 3 lets that pass run, as 3.4 > 3.
void DebrisBurstsAndDecal(Self e) {
    const ConstantRef small = Object<15>(), large = Object<13>();
    // The shapes are built from the addresses of small and large, so those two locals must outlive
    // the last BurstPass.
    const Burst first{&small, 8, 1.0, 2, 4, 1}, second{&small, 8, 1.0, 1, 5, 2}, third{&large, 16, 1.2, 2, 1, 3};
    for (int k = 0; k < 8; ++k) BurstPass(e, first);
    // A fresh random(3) before every test: pass k runs while 2 + draw > k.
    // The test after a fifth pass still draws (and always fails: 2 + draw
    // stays below 5), so the loop ends there.
    for (int k = 0; 2 + Random(3) > k; ++k) BurstPass(e, second);
    for (int k = 0; k < 4; ++k) BurstPass(e, third);
    Tmp decal = CreateAt(X(e), Y(e), Object<12>());
    Set(Var(e, 42), decal);
}

// Expects the body in E's variable 42, and keeps it in d0 because DropStruckItem later overwrites
// that variable. E is destroyed last, since the steps before it still read its position, sprite
// and variables.
void KillFinish(Self e, Self p, bool late) {
    Self d0 = Held(e, 42);
    SlideBody(e, d0);
    // Global 635 works once: it is cleared below even when there was no body to change. Sprite
    // 1131 also keeps the body out of the two sprite 10 rules that follow.
    if (d0 != nullptr && EqInt(Global(635), 1)) Set(Var(d0, vrt::kVarSpriteIndex), Sprite<1131>());
    SetInt(Global(635), 0);
    // Random(11) is drawn only for a body showing sprite 10. It rounds to 2 for draws between
    // about 1.5 and 2.5, roughly one kill in eleven.
    if (d0 != nullptr && Equal(Var(d0, vrt::kVarSpriteIndex), Sprite<10>()) && vrt::Builtin_round(Random(11)) == 2) {
        Tmp created = CreateAt(X(d0), Y(d0), Object<201>());
        Set(Var(d0, 42), created);
        Self r = InstanceOf(created);
        if (r != nullptr) {
            Set(Var(r, vrt::kVarDirection), Var(d0, vrt::kVarDirection));
            Set(Var(r, vrt::kVarImageAngle), Var(d0, vrt::kVarDirection));
        }
        // Global 56 serves as a flag here. It becomes 1 when the new instance has no free place,
        // in which case that instance is removed and the body stays. Left at 0, the body is
        // destroyed and the new instance takes over.
        SetInt(Global(56), 0);
        if (r != nullptr && !PlaceFree(r, d0, X(r), Y(r))) {
            SetInt(Global(56), 1);
            Destroy(r);
        }
        if (EqInt(Global(56), 0)) Destroy(d0);
    }
    // The split above may have destroyed the body while d0 is still not null, so Exists on E's
    // variable 42 has to come before anything is read through d0.
    if (late && d0 != nullptr && Exists(VarHandle(e, 42)) && Equal(Var(d0, vrt::kVarSpriteIndex), Sprite<10>()) &&
        vrt::Builtin_round(Random(24)) == 2) {
        Set(Var(d0, vrt::kVarSpriteIndex), Sprite<494>());
        SetInt(Var(d0, vrt::kVarImageIndex), 0);
    }
    const bool noDrop = (late ? IsSprite<34, 627, 1408>(Var(e, vrt::kVarSpriteIndex))
                              : IsSprite<34, 627>(Var(e, vrt::kVarSpriteIndex))) ||
                        Equal(Var(e, vrt::kVarObjectIndex), Object<41>());
    // Decided from the sprite E wore when it was struck, before SelectSpriteByObjectAndRoom runs.
    // KnockedBody does the reverse and tests the sprite after that script.
    SetInt(Var(e, 96), noDrop ? 1 : 0);
    RunScript(scripts::SelectSpriteByObjectAndRoom, e, p);
    if (EqInt(Var(e, 96), 0)) DropStruckItem(e, p);
    Destroy(e);
}

// The frame is drawn as an argument, before SetFrame tests the body, so a missing body does not
// shift the random sequence.
void BodyOf41(Self body, bool heavy) {
    if (heavy) {
        PlaySound(Sound<6>());
        SetSprite(body, Sprite<130>());
        SetFrame(body, vrt::Builtin_floor(Random(3)) + 3);
    } else {
        SetSprite(body, Sprite<132>());
        PlayChosen(Sound<7>(), Sound<8>());
        SetFrame(body, vrt::Builtin_floor(Random(3)) + 4);
    }
}

void SlideBody(Self e, Self body) {
    Set(Var(body, vrt::kVarDirection), Var(e, 47));
    SetReal(Var(body, vrt::kVarSpeed), Random(1) + 1.5);
    Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
}

void DropStruckItem(Self e, Self p) { DropItem(e, p, p, true); }

// Reuses E's variable 42, so whatever it held must be finished with before the call. The turn is
// below 40: with `along` facing 90 and a draw of 25, the item flies at 90 - 70 + 25 = 45 degrees.
// Turn and speed are drawn even if no item was created.
void DropItem(Self e, Self p, Self along, bool speedFirst) {
    Tmp item = CreateAt(X(e), Y(e), Object<29>());
    Set(Var(e, 42), item);
    Self n = InstanceOf(item);
    const double turn = Random(40);
    if (n != nullptr) SetReal(Var(n, vrt::kVarDirection), Var(along, vrt::kVarDirection).ToReal() - 70 + turn);
    const auto speed = [&] {
        const double v = Random(2) + 2;
        if (n != nullptr) SetReal(Var(n, vrt::kVarSpeed), v);
    };
    if (speedFirst) speed();
    Tmp sprite = Box(Var(e, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, e, p, sprite);
    if (n != nullptr) Set(Var(n, vrt::kVarImageIndex), code);
    if (!speedFirst) speed();
    if (n != nullptr) Set(Var(n, 49), Var(e, 49));
}

void KnockedBody(Self e, Self p) {
    SetReal(Var(e, 47), vrt::Builtin_point_direction(Field44(139), Field44(135), X(e), Y(e)));
    PlaySound(Sound<12>());
    SetInt(Global(70), 3);
    Self d = MakeKnockedBody(e);
    {
        Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetA, e, p, object);
        if (Truth(inSet) && d != nullptr) Set(Var(d, vrt::kVarSpriteIndex), Sprite<628>());
    }
    LaunchKnockedBody(e, d);
    RunScript(scripts::SelectSpriteByObjectAndRoom, e, p);
    // Tested after the sprite has been picked anew. KnockDownGridPathFamily reads this variable
    // next, and a 1 skips the bonus and the item.
    SetInt(Var(e, 96), IsSprite<34, 627>(Var(e, vrt::kVarSpriteIndex)) ? 1 : 0);
}

Self MakeKnockedBody(Self e) {
    Tmp downed = CreateAt(X(e), Y(e), Object<22>());
    Set(Var(e, 42), downed);
    Self d = InstanceOf(downed);
    if (d != nullptr) Set(Var(d, 119), Var(e, vrt::kVarObjectIndex));
    return d;
}

void LaunchKnockedBody(Self e, Self d) {
    // Drawn before the null test, so the random sequence does not depend on whether the body was
    // created.
    const double r = Random(20);
    if (d == nullptr) return;
    SetReal(Var(d, vrt::kVarDirection), Var(e, 47).ToReal() - 10 + r);
    Set(Var(d, 30), Var(d, vrt::kVarDirection));
    Set(Var(d, 92), Var(e, 92));
    Set(Var(d, 106), Var(e, 106));
    MoveContactSolid(d, e, Var(d, 30).ToReal() - 180, 16);
    SetInt(Var(d, vrt::kVarSpeed), 3);
}

// Global 56 is overwritten, so use the count before other code stores its own value there. E is
// still alive when the knock-down walk calls this, so it is counted too if its variable 51 is 1.
void CountCombo(Self e) {
    SetInt(Global(56), 0);
    WithObject(Object<6>(), e, [&](Self member, Self) {
        if (EqInt(Var(member, 51), 1)) AddInt(Global(56), 1);
    });
}

void DropKnockedItem(Self e, Self p) { DropItem(e, p, e, false); }

// With global 48 at 3, a low kill gives 300 + 100 = 400 points and sets global 578 to 300. A full
// kill gives 600 + 200 = 800 and adds 600 to it. Variable 42 must still hold the popup; without
// one, the score is counted all the same.
void ScoreStrikeKill(Self e, KillRows rows) {
    Tmp m = Box(Global(48));
    Self popup = Held(e, 42);
    const bool low = rows == KillRows::Low || Equal(Var(e, vrt::kVarSpriteIndex), Sprite<34>()) ||
                     Equal(Var(e, vrt::kVarSpriteIndex), Sprite<627>());
    const int32_t base = low ? 100 : 200;
    Tmp scaled = Box(TimesInt(m, base));
    Tmp points = Box(PlusInt(scaled, base));
    if (popup != nullptr) SetPopupText(Var(popup, 83), points);
    Add(Global(105), points);
    if (low) {
        Set(Global(578), scaled);
        AddInt(Global(582), 100);
    } else {
        AddInt(Global(582), 200);
        Add(Global(578), scaled);
    }
    AddInt(Global(130), 1);
    SetInt(Global(576), 240);
    RecordKillPosition(e);
    if (low) return;
    // Global 583 only ever rises here: a multiplier of 3 gives 3 x 4 + 12 = 24, stored if the
    // present value is lower. Multipliers below 2 push no message.
    Tmp rating = Box(PlusInt(Box(TimesInt(m, 4)), 12));
    if (Less(Global(583), rating)) Set(Global(583), rating);
    if (EqInt(m, 2)) PushMessage(1519);
    if (EqInt(m, 3)) PushMessage(1520);
    if (EqInt(m, 4)) PushMessage(1521);
    if (GtInt(m, 4)) PushMessage(1522);
}

void StrikeGridPathFamily(Self player) {
    WithObject(Object<6>(), player, [&](Self e, Self p) {
        if (!Reached(e, p)) return;
        Set(Var(e, vrt::kVarMaskIndex), Sprite<101>());
        bool blocked = Shielded(e, p);
        // Objects 162 and 392 count as blocked whatever the trace finds. A blocked actor gets
        // variable 87 := 1 and survives, and the walk goes on, so one strike can kill several
        // others.
        blocked = blocked || Equal(Var(e, vrt::kVarObjectIndex), Object<162>()) ||
                  Equal(Var(e, vrt::kVarObjectIndex), Object<392>());
        if (blocked) {
            SetInt(Var(e, 87), 1);
            return;
        }
        KillActor(e, p);
    });
}

Flow KnockDownGridPathFamily(Self player) {
    return WithObject(Object<6>(), player, [&](Self e, Self p) -> Flow {
        {
            Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
            Tmp immune = CallScript(scripts::GetDirectionForTarget, e, p, object);
            // Written for each actor visited, before the touch test, so actors out of reach get it
            // as well. A true answer from the script gives 0, which rules out the knock-down.
            SetInt(Var(e, 82), Truth(immune) ? 0 : 1);
        }
        if (!Reached(e, p) || !EqInt(Var(e, 82), 1)) return Flow::Next;
        Set(Var(e, vrt::kVarMaskIndex), Sprite<101>());
        if (Shielded(e, p)) {
            {
                Tmp me = InstanceRef(e);
                Tmp them = InstanceRef(p);
                vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
            }
            Set(Var(e, vrt::kVarMaskIndex), Sprite<71>());
            // Unlike the kill strike, a single shielded actor ends everything here. Actors knocked
            // down earlier in the walk stay down, and those not yet visited are left alone.
            return BackToSavedPlace();
        }
        Set(Var(e, vrt::kVarMaskIndex), Sprite<71>());
        KnockedBody(e, p);
        if (EqInt(Var(e, 96), 0)) {
            // The bonus rule needs variable 42 to hold the knocked body, so it must come before
            // DropKnockedItem, which stores the item there. With global 48 at 2 the bonus is 2 x
            // 400 + 200 = 1000.
            CountCombo(e);
            {
                Tmp bonus = Box(PlusInt(Box(TimesInt(Global(48), 400)), 200));
                StrikeBonusRule(Held(e, 42), e, 684, bonus);
            }
            DropKnockedItem(e, p);
        }
        Destroy(e);
        return Flow::Next;
    });
}

}  // namespace player_step
}  // namespace vgame
