#!/usr/bin/env python3
"""The game's levels, as designed, in play order. Run it to rewrite
content/levels/*.json; `glamdash --check-levels` then proves them.

The curve: the first levels teach steering with one pair of pieces at a
time and wide gaps; boys, then puddles across the whole track, then sliding
pieces, walls and rivals standing in the good lane come one by one; later
levels mix them, ask for wishes that must be planned (the right one of two
good pieces), and grow from about 15 s to about 40 s. Levels that offer all
seven good types (the whole good outfit switches the diamond magnet on)
have diamonds after the last piece. The first eight names stay: saved games
point at them.
"""

import sys

from level_kit import Level

L = -3  # left lane
R = 3   # right lane
C = 0   # where she runs when nobody steers
FULL = 8  # a puddle or hidden piece as wide as the lane


def level_01():
    # Steering: one pair at a time, far apart, coins showing the way.
    lv = Level("Level_City_01", "City", 150)
    lv.pair(25, "Dress", L).coin_line(35, L, 3)
    lv.pair(60, "Hair", R).coin_line(70, R, 3)
    lv.pair(95, "Shoes", L).key(110, L)
    lv.pair(130, "Legs", R)
    return lv


def level_02():
    # The first boy: wear what he asks for and he follows and shields.
    lv = Level("Level_Disco_01", "Disco", 165)
    lv.pair(25, "Hair", R).coin_line(35, R, 3)
    lv.boy(55, R, "Hair", 1)
    lv.pair(80, "Dress", L, good_id=3).coin_line(88, L, 3)
    lv.rival(110, L)  # in the good lane: her boy takes the bucket
    lv.pair(130, "Shoes", R).diamond(140, R)
    lv.pair(150, "Eyes", L)
    return lv


def level_03():
    # Mud across the whole track: a follower lays his jacket over it;
    # without one a bad dress comes up that nobody can dodge.
    lv = Level("Level_School_01", "School", 180)
    lv.pair(25, "Shoes", L).coin_line(32, L, 3)
    lv.boy(50, L, "Shoes", 1)
    lv.pair(75, "Hair", R, good_id=3).cash(85, R, 20)
    lv.mud(100, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.pair(125, "Dress", L).key(135, L)
    lv.pair(155, "Accessory", R, good_id=3).coin_line(160, R, 3)
    return lv


def level_04():
    # Rain, and a sliding dress: catch it on its way across.
    lv = Level("Level_Beach_01", "Beach", 195)
    lv.pair(25, "Hair", R).coin_line(32, R, 3)
    lv.piece(50, L, "Dress", 1, slide_to=R)
    lv.piece(75, C, "Dress", 0)  # the middle lane keeps the bad one
    lv.boy(90, R, "Hair", 1)
    lv.rain(115, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.pair(140, "Legs", L, good_id=3).coin_line(148, L, 3)
    lv.pair(170, "Eyes", R).diamond(180, R)
    return lv


def level_05():
    # Three across: one good piece in a row of three, the middle never.
    lv = Level("Level_City_02", "City", 210)
    lv.piece(25, L, "Dress", 1).piece(25, C, "Dress", 0).piece(25, R, "Dress", 0)
    lv.coin_line(33, L, 3)
    lv.piece(55, L, "Shoes", 0).piece(55, C, "Shoes", 0).piece(55, R, "Shoes", 3)
    lv.boy(75, R, "Shoes", 3)
    lv.rival(95, C)
    lv.piece(115, L, "Hair", 3).piece(115, C, "Hair", 0).piece(115, R, "Hair", 0)
    lv.coin_line(122, L, 3, value=15)
    lv.rival(145, L)
    lv.piece(170, L, "Legs", 0).piece(170, C, "Legs", 0).piece(170, R, "Legs", 1)
    lv.key(185, R).cash(195, R, 20)
    return lv


def level_06():
    # The whole good outfit: seven types, and diamonds for the magnet.
    lv = Level("Level_Disco_02", "Disco", 225)
    lv.pair(20, "Hair", R)
    lv.pair(40, "Dress", L, good_id=3)
    lv.boy(55, L, "Dress", 3)
    lv.pair(70, "Shoes", R)
    lv.pair(90, "Legs", L)
    lv.pair(110, "Accessory", R, good_id=3)
    lv.rival(125, R)
    lv.pair(140, "SkinColor", L)
    lv.pair(160, "Eyes", R, good_id=3)
    for z in range(172, 215, 6):
        lv.diamond(z, -2.5 if z % 12 else 2.5)
    return lv


def level_07():
    # A wall in the middle: choose your side before it starts.
    lv = Level("Level_School_02", "School", 240)
    lv.pair(25, "Hair", L).coin_line(32, L, 3)
    lv.wall(55, C, 35)
    lv.piece(75, L, "Dress", 0).piece(75, R, "Dress", 1)
    lv.boy(85, R, "Dress", 1)
    lv.pair(115, "Shoes", L, good_id=3)
    lv.mud(135, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.wall(155, C, 30)
    lv.piece(170, L, "Legs", 3).piece(170, R, "Legs", 0)
    lv.coin_line(176, L, 3, value=15)
    lv.pair(205, "Eyes", R).key(220, R)
    return lv


def level_08():
    # Rivals where the good pieces are; the boy asks for what comes first.
    lv = Level("Level_Beach_02", "Beach", 255)
    lv.pair(20, "Eyes", R)
    lv.pair(35, "Hair", L)
    lv.boy(55, L, "Hair", 1)
    lv.piece(70, L, "Dress", 3, slide_to=R)
    lv.piece(95, C, "Dress", 0)
    lv.rival(110, R)
    lv.rain(125, C, FULL, [(4, 0, "Eyes", 0, FULL)])
    lv.pair(145, "Legs", R).coin_line(152, R, 3)
    lv.rival(165, L)
    lv.pair(185, "SkinColor", L, good_id=3)
    lv.mud(200, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.pair(220, "Shoes", R).key(235, R)
    return lv


def level_09():
    lv = Level("Level_City_03", "City", 260)
    lv.pair(20, "Hair", L, good_id=3).coin_line(27, L, 3)
    lv.boy(45, L, "Hair", 3)
    lv.pair(60, "Dress", R)
    lv.boy(75, R, "Dress", 1)
    lv.mud(95, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rival(115, L)
    lv.pair(130, "Shoes", L).coin_line(137, L, 4)
    lv.rain(155, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.piece(175, L, "Legs", 1).piece(175, C, "Legs", 0).piece(175, R, "Legs", 3)
    lv.rival(195, R)
    lv.pair(215, "Accessory", L).key(230, L).cash(240, L, 25)
    return lv


def level_10():
    # Magnet again, in three lanes: diamonds strung between the rows.
    lv = Level("Level_Disco_03", "Disco", 270)
    lv.piece(20, L, "Hair", 1).piece(20, C, "Hair", 0).piece(20, R, "Hair", 0)
    lv.piece(40, L, "Dress", 0).piece(40, C, "Dress", 0).piece(40, R, "Dress", 3)
    lv.boy(55, R, "Dress", 3)
    lv.pair(70, "Shoes", L)
    lv.pair(90, "Legs", R, good_id=3)
    lv.rival(105, R)
    lv.pair(120, "Accessory", L)
    lv.pair(140, "SkinColor", R)
    lv.piece(160, L, "Eyes", 3).piece(160, C, "Eyes", 0).piece(160, R, "Eyes", 0)
    for z in range(172, 262, 6):
        lv.diamond(z, (-2, 2, 0)[(z // 6) % 3])
    return lv


def level_11():
    # A sliding wall and sliding pieces.
    lv = Level("Level_School_03", "School", 280)
    lv.pair(20, "Eyes", L).coin_line(27, L, 3)
    lv.wall(50, -1.5, 25, move_to=1.5)
    lv.piece(65, L, "Hair", 3).piece(65, R, "Hair", 0)
    lv.boy(80, L, "Hair", 3)
    lv.piece(100, R, "Dress", 1, slide_to=L)
    lv.piece(125, C, "Dress", 0)
    lv.mud(140, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.pair(160, "Shoes", R, good_id=3).coin_line(167, R, 3)
    lv.wall(185, 1.5, 25, move_to=-1.5)
    lv.piece(200, L, "Legs", 1).piece(200, R, "Legs", 0)
    lv.rival(220, R)
    lv.pair(240, "Accessory", L).key(255, L)
    return lv


def level_12():
    # A wish to plan for: two good hairs, and he only wants the second.
    lv = Level("Level_Beach_03", "Beach", 290)
    lv.piece(20, L, "Hair", 1).piece(20, R, "Hair", 3).piece(20, C, "Hair", 0)
    lv.coin_line(28, R, 3)
    lv.boy(50, R, "Hair", 3)
    lv.pair(70, "Dress", L)
    lv.rain(90, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.piece(110, L, "Accessory", 3).piece(110, R, "Accessory", 1)
    lv.boy(130, L, "Accessory", 1)  # wants the other one: a swap
    lv.piece(145, L, "Accessory", 1).piece(145, R, "Accessory", 0)
    lv.rival(165, L)
    lv.pair(185, "Shoes", R).coin_line(192, R, 4)
    lv.mud(215, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.pair(240, "Legs", L, good_id=3).key(255, L).cash(265, L, 25)
    return lv


def level_13():
    lv = Level("Level_City_04", "City", 300)
    lv.pair(20, "Dress", R, good_id=3)
    lv.wall(35, C, 40)
    lv.boy(55, R, "Dress", 3)
    lv.piece(65, L, "Hair", 1).piece(65, R, "Hair", 0)
    lv.rival(85, R)
    lv.pair(105, "Shoes", L).coin_line(112, L, 4)
    lv.mud(130, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.piece(150, L, "Legs", 0).piece(150, C, "Legs", 0).piece(150, R, "Legs", 1)
    lv.boy(165, R, "Legs", 1)
    lv.wall(180, C, 35)
    lv.piece(200, L, "Eyes", 3).piece(200, R, "Eyes", 0)
    lv.rain(225, C, FULL, [(4, 0, "Eyes", 0, FULL)])
    lv.rival(245, L)
    lv.pair(265, "Accessory", R).key(280, R)
    return lv


def level_14():
    # The whole outfit with rivals in between, diamonds at the end.
    lv = Level("Level_Disco_04", "Disco", 310)
    lv.pair(20, "Hair", L)
    lv.boy(35, L, "Hair", 1)
    lv.pair(50, "Dress", R)
    lv.boy(65, R, "Dress", 1)
    lv.rival(80, R)
    lv.pair(95, "Shoes", L, good_id=3)
    lv.pair(115, "Legs", R)
    lv.rival(130, L)
    lv.pair(145, "Accessory", L)
    lv.pair(165, "SkinColor", R, good_id=3)
    lv.pair(185, "Eyes", L)
    for z in range(198, 300, 6):
        lv.diamond(z, (-2.5, 0, 2.5)[(z // 6) % 3])
    return lv


def level_15():
    lv = Level("Level_School_04", "School", 320)
    lv.piece(20, L, "Legs", 3).piece(20, C, "Legs", 0).piece(20, R, "Legs", 0)
    lv.boy(40, L, "Legs", 3)
    lv.mud(60, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.piece(80, L, "Dress", 0).piece(80, R, "Dress", 1, slide_to=L)
    lv.piece(105, C, "Dress", 0)
    lv.wall(120, -1.5, 30, move_to=1.5)
    lv.pair(140, "Hair", R).coin_line(147, R, 4)
    lv.boy(170, R, "Hair", 1)
    lv.rival(190, R)
    lv.rain(210, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.pair(235, "Shoes", L).coin_line(242, L, 3, value=15)
    lv.rival(265, L)
    lv.pair(285, "Eyes", R, good_id=3).key(300, R)
    return lv


def level_16():
    lv = Level("Level_Beach_04", "Beach", 330)
    lv.pair(20, "Accessory", R, good_id=3)
    lv.pair(40, "Shoes", L)
    lv.boy(55, L, "Shoes", 1)
    lv.boy(70, R, "Accessory", 3)
    lv.rival(90, L)
    lv.rival(105, R)
    lv.piece(125, L, "Hair", 1, slide_to=R)
    lv.piece(150, C, "Hair", 0)
    lv.mud(170, C, FULL, [(4, 0, "Accessory", 0, FULL)])
    lv.pair(190, "Dress", L, good_id=3).coin_line(197, L, 4, value=15)
    lv.wall(215, C, 40)
    lv.piece(235, L, "Legs", 0).piece(235, R, "Legs", 1)
    lv.boy(250, R, "Legs", 1)
    lv.rain(275, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.pair(300, "Eyes", L).key(315, L)
    return lv


def level_17():
    lv = Level("Level_City_05", "City", 340)
    lv.pair(20, "Hair", R, good_id=3).coin_line(27, R, 3)
    lv.piece(45, L, "Dress", 1).piece(45, C, "Dress", 0).piece(45, R, "Dress", 3)
    lv.boy(60, L, "Dress", 1)
    lv.boy(75, R, "Hair", 3)
    lv.wall(90, C, 45)
    lv.piece(110, L, "Shoes", 0).piece(110, R, "Shoes", 1)
    lv.rival(125, R)
    lv.mud(150, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rain(170, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.piece(190, L, "Legs", 1, slide_to=R)
    lv.piece(215, C, "Legs", 0)
    lv.pair(235, "Accessory", L).coin_line(242, L, 4, value=15)
    lv.rival(260, L)
    lv.pair(280, "SkinColor", R).cash(290, R, 25)
    lv.pair(310, "Eyes", L, good_id=3).key(325, L)
    return lv


def level_18():
    # Magnet on a long run: all seven, two boys to keep it through rivals.
    lv = Level("Level_Disco_05", "Disco", 350)
    lv.pair(20, "Eyes", L)
    lv.pair(38, "SkinColor", R)
    lv.pair(56, "Hair", L, good_id=3)
    lv.boy(70, L, "Hair", 3)
    lv.pair(85, "Dress", R)
    lv.boy(100, R, "Dress", 1)
    lv.pair(115, "Shoes", L)
    lv.rival(130, L)
    lv.pair(145, "Legs", R, good_id=3)
    lv.rival(160, R)
    lv.pair(175, "Accessory", L)
    for z in range(188, 340, 6):
        lv.diamond(z, (-2.5, 0, 2.5, 0)[(z // 6) % 4])
    return lv


def level_19():
    lv = Level("Level_School_05", "School", 355)
    lv.piece(20, L, "Shoes", 3).piece(20, R, "Shoes", 1).piece(20, C, "Shoes", 0)
    lv.boy(40, R, "Shoes", 1)
    lv.wall(55, 1.5, 30, move_to=-1.5)
    lv.pair(75, "Hair", L).coin_line(82, L, 3)
    lv.rival(100, L)
    lv.mud(120, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.piece(140, L, "Dress", 3).piece(140, C, "Dress", 0).piece(140, R, "Dress", 0)
    lv.boy(155, L, "Dress", 3)
    lv.wall(170, C, 40)
    lv.piece(190, L, "Legs", 0).piece(190, R, "Legs", 1)
    lv.rain(220, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rival(240, R)
    lv.pair(260, "Accessory", R, good_id=3).coin_line(267, R, 4, value=15)
    lv.pair(295, "Eyes", L).key(310, L).cash(320, L, 30)
    return lv


def level_20():
    lv = Level("Level_Beach_05", "Beach", 365)
    lv.pair(20, "Legs", L)
    lv.boy(35, L, "Legs", 1)
    lv.piece(55, R, "Hair", 1, slide_to=L)
    lv.piece(80, C, "Hair", 0)
    lv.rain(95, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.pair(115, "Dress", R, good_id=3).coin_line(122, R, 3)
    lv.boy(140, R, "Dress", 3)
    lv.rival(155, R)
    lv.wall(170, -1.5, 30, move_to=1.5)
    lv.piece(190, L, "Shoes", 1).piece(190, R, "Shoes", 0)
    lv.mud(215, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rival(235, L)
    lv.pair(255, "Accessory", L).coin_line(262, L, 4, value=15)
    lv.pair(290, "Eyes", R)
    lv.pair(320, "SkinColor", L, good_id=3).key(340, L)
    return lv


def level_21():
    lv = Level("Level_City_06", "City", 370)
    lv.piece(20, L, "Hair", 3).piece(20, C, "Hair", 0).piece(20, R, "Hair", 1)
    lv.boy(40, L, "Hair", 3)
    lv.boy(55, R, "Hair", 1)  # only one of them can be pleased
    lv.pair(75, "Dress", L).coin_line(82, L, 3)
    lv.wall(95, C, 40)
    lv.piece(115, L, "Shoes", 0).piece(115, R, "Shoes", 3)
    lv.boy(125, R, "Shoes", 3)
    lv.rival(145, R)
    lv.mud(165, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.rain(185, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.piece(205, R, "Legs", 1, slide_to=L)
    lv.piece(230, C, "Legs", 0)
    lv.rival(250, L)
    lv.pair(270, "Accessory", R).coin_line(277, R, 4, value=15)
    lv.pair(305, "Eyes", L, good_id=3).cash(315, L, 30)
    lv.key(340, C)
    return lv


def level_22():
    # Magnet with three across rows and a wall before the diamonds.
    lv = Level("Level_Disco_06", "Disco", 375)
    lv.piece(20, L, "Dress", 3).piece(20, C, "Dress", 0).piece(20, R, "Dress", 0)
    lv.boy(35, L, "Dress", 3)
    lv.piece(50, L, "Hair", 0).piece(50, C, "Hair", 0).piece(50, R, "Hair", 1)
    lv.pair(70, "Shoes", L)
    lv.rival(85, L)
    lv.pair(100, "Legs", R)
    lv.boy(115, R, "Legs", 1)
    lv.pair(130, "Accessory", L, good_id=3)
    lv.rival(145, R)
    lv.pair(160, "SkinColor", R)
    lv.pair(180, "Eyes", L)
    lv.wall(195, C, 30)
    for z in range(195, 365, 6):
        lv.diamond(z, -2.5 if (z // 6) % 2 else 2.5)
    return lv


def level_23():
    lv = Level("Level_School_06", "School", 380)
    lv.pair(20, "Accessory", L)
    lv.boy(35, L, "Accessory", 1)
    lv.wall(50, -1.5, 35, move_to=1.5)
    lv.piece(70, L, "Dress", 1).piece(70, R, "Dress", 3)
    lv.boy(90, R, "Dress", 3)
    lv.mud(110, C, FULL, [(4, 0, "Accessory", 0, FULL)])
    lv.rain(130, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.piece(150, L, "Hair", 1, slide_to=R)
    lv.piece(175, C, "Hair", 0)
    lv.rival(190, L)
    lv.pair(210, "Shoes", R).coin_line(217, R, 4, value=15)
    lv.wall(235, C, 40)
    lv.piece(255, L, "Legs", 3).piece(255, R, "Legs", 0)
    lv.rival(275, L)
    lv.pair(300, "Eyes", R, good_id=3).coin_line(307, R, 3, value=20)
    lv.key(345, R)
    return lv


def level_24():
    lv = Level("Level_Beach_06", "Beach", 385)
    lv.piece(20, L, "Shoes", 1).piece(20, R, "Shoes", 3).piece(20, C, "Shoes", 0)
    lv.boy(40, L, "Shoes", 1)
    lv.boy(50, R, "Shoes", 3)
    lv.pair(70, "Hair", R, good_id=3)
    lv.rain(90, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.rival(110, R)
    lv.pair(125, "Dress", L).coin_line(132, L, 3)
    lv.boy(150, L, "Dress", 1)
    lv.wall(165, 1.5, 30, move_to=-1.5)
    lv.piece(185, L, "Legs", 1).piece(185, R, "Legs", 0)
    lv.mud(210, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rival(230, L)
    lv.pair(250, "Accessory", R).coin_line(257, R, 4, value=15)
    lv.rival(280, R)
    lv.pair(300, "Eyes", L).key(320, L).cash(330, L, 30)
    return lv


def level_25():
    lv = Level("Level_City_07", "City", 390)
    lv.pair(20, "Hair", L).pair(35, "Dress", R, good_id=3)
    lv.boy(50, R, "Dress", 3)
    lv.rival(65, R)
    lv.piece(80, L, "Shoes", 3).piece(80, C, "Shoes", 0).piece(80, R, "Shoes", 0)
    lv.boy(95, L, "Shoes", 3)
    lv.wall(110, C, 45)
    lv.piece(130, L, "Legs", 0).piece(130, R, "Legs", 1)
    lv.mud(160, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.rival(180, L)
    lv.piece(200, L, "Accessory", 1, slide_to=R)
    lv.piece(225, C, "Accessory", 0)
    lv.rain(240, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.pair(260, "SkinColor", R).coin_line(267, R, 4, value=15)
    lv.rival(290, R)
    lv.pair(310, "Eyes", L, good_id=3).coin_line(317, L, 3, value=20)
    lv.key(350, L)
    return lv


def level_26():
    # The long magnet run: all seven early, then a diamond road.
    lv = Level("Level_Disco_07", "Disco", 395)
    lv.pair(20, "Hair", R)
    lv.pair(36, "Dress", L)
    lv.boy(50, L, "Dress", 1)
    lv.pair(64, "Shoes", R, good_id=3)
    lv.pair(80, "Legs", L)
    lv.rival(94, L)
    lv.pair(108, "Accessory", R)
    lv.boy(122, R, "Accessory", 1)
    lv.pair(136, "SkinColor", L)
    lv.pair(152, "Eyes", R)
    lv.rival(168, R)
    for z in range(176, 385, 5):
        lv.diamond(z, (-2.5, -1, 1, 2.5)[(z // 5) % 4])
    return lv


def level_27():
    lv = Level("Level_School_07", "School", 398)
    lv.piece(20, L, "Eyes", 1).piece(20, C, "Eyes", 0).piece(20, R, "Eyes", 0)
    lv.wall(35, -1.5, 30, move_to=1.5)
    lv.piece(55, L, "Hair", 0).piece(55, R, "Hair", 3)
    lv.boy(70, R, "Hair", 3)
    lv.mud(90, C, FULL, [(4, 0, "Eyes", 0, FULL)])
    lv.pair(110, "Dress", L).coin_line(117, L, 3)
    lv.boy(135, L, "Dress", 1)
    lv.rival(150, L)
    lv.wall(165, C, 40)
    lv.piece(185, L, "Shoes", 1).piece(185, R, "Shoes", 0)
    lv.rain(215, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.piece(235, R, "Legs", 3, slide_to=L)
    lv.piece(260, C, "Legs", 0)
    lv.rival(275, R)
    lv.pair(295, "Accessory", R).coin_line(302, R, 4, value=15)
    lv.pair(330, "SkinColor", L, good_id=3).key(350, L).cash(360, L, 30)
    return lv


def level_28():
    lv = Level("Level_Beach_07", "Beach", 400)
    lv.pair(20, "Legs", R, good_id=3)
    lv.boy(35, R, "Legs", 3)
    lv.pair(50, "Accessory", L)
    lv.boy(65, L, "Accessory", 1)
    lv.rival(80, L)
    lv.rain(100, C, FULL, [(4, 0, "Accessory", 0, FULL)])
    lv.piece(120, L, "Hair", 3).piece(120, C, "Hair", 0).piece(120, R, "Hair", 1)
    lv.boy(135, L, "Hair", 3)
    lv.wall(150, 1.5, 30, move_to=-1.5)
    lv.piece(170, L, "Dress", 1).piece(170, R, "Dress", 0)
    lv.mud(195, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.rival(215, R)
    lv.pair(235, "Shoes", R).coin_line(242, R, 4, value=15)
    lv.rival(265, L)
    lv.pair(285, "Eyes", L).coin_line(292, L, 3, value=20)
    lv.pair(325, "SkinColor", R).key(350, R)
    return lv


def level_29():
    lv = Level("Level_City_08", "City", 400)
    lv.piece(20, L, "Dress", 3).piece(20, C, "Dress", 0).piece(20, R, "Dress", 1)
    lv.boy(35, L, "Dress", 3)
    lv.boy(45, R, "Dress", 1)
    lv.pair(60, "Hair", R)
    lv.rival(75, R)
    lv.wall(90, C, 40)
    lv.piece(110, L, "Shoes", 3).piece(110, R, "Shoes", 0)
    lv.boy(125, L, "Shoes", 3)
    lv.mud(145, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.rain(165, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.rival(185, L)
    lv.piece(205, L, "Legs", 1, slide_to=R)
    lv.piece(230, C, "Legs", 0)
    lv.pair(250, "Accessory", L, good_id=3).coin_line(257, L, 4, value=15)
    lv.rival(280, L)
    lv.pair(300, "Eyes", R).coin_line(307, R, 3, value=20)
    lv.pair(335, "SkinColor", L).key(360, L)
    return lv


def level_30():
    # Last of the curve: everything, and the whole outfit to keep.
    lv = Level("Level_Disco_08", "Disco", 400)
    lv.pair(20, "Hair", L)
    lv.boy(32, L, "Hair", 1)
    lv.piece(46, L, "Dress", 0).piece(46, C, "Dress", 0).piece(46, R, "Dress", 3)
    lv.boy(58, R, "Dress", 3)
    lv.pair(72, "Shoes", L)
    lv.rival(86, L)
    lv.pair(100, "Legs", R, good_id=3)
    lv.boy(112, R, "Legs", 3)
    lv.mud(126, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.pair(142, "Accessory", L)
    lv.rival(156, L)
    lv.pair(170, "SkinColor", R)
    lv.pair(188, "Eyes", L, good_id=3)
    for z in range(200, 390, 5):
        lv.diamond(z, (-2.5, 0, 2.5, 0)[(z // 5) % 4])
    return lv


def level_31():
    lv = Level("Level_School_08", "School", 400)
    lv.pair(20, "Shoes", R).coin_line(27, R, 3)
    lv.boy(40, R, "Shoes", 1)
    lv.wall(55, C, 45)
    lv.piece(75, L, "Dress", 1).piece(75, R, "Dress", 3)
    lv.boy(95, L, "Dress", 1)
    lv.rain(115, C, FULL, [(4, 0, "Shoes", 0, FULL)])
    lv.mud(135, C, FULL, [(4, 0, "Dress", 0, FULL)])
    lv.rival(155, L)
    lv.piece(175, R, "Hair", 1, slide_to=L)
    lv.piece(200, C, "Hair", 0)
    lv.wall(215, -1.5, 30, move_to=1.5)
    lv.piece(235, L, "Legs", 3).piece(235, R, "Legs", 0)
    lv.rival(255, R)
    lv.pair(275, "Accessory", L).coin_line(282, L, 4, value=15)
    lv.pair(310, "Eyes", R, good_id=3).coin_line(317, R, 3, value=20)
    lv.key(360, C)
    return lv


def level_32():
    lv = Level("Level_Beach_08", "Beach", 400)
    lv.piece(20, L, "Accessory", 3).piece(20, C, "Accessory", 0).piece(20, R, "Accessory", 1)
    lv.boy(35, L, "Accessory", 3)
    lv.boy(45, R, "Accessory", 1)
    lv.pair(60, "Legs", L)
    lv.rain(80, C, FULL, [(4, 0, "Legs", 0, FULL)])
    lv.rival(100, L)
    lv.pair(115, "Hair", R, good_id=3).coin_line(122, R, 3)
    lv.boy(140, R, "Hair", 3)
    lv.wall(155, C, 40)
    lv.piece(175, L, "Dress", 0).piece(175, R, "Dress", 1)
    lv.mud(205, C, FULL, [(4, 0, "Hair", 0, FULL)])
    lv.rival(225, R)
    lv.piece(245, L, "Shoes", 1, slide_to=R)
    lv.piece(270, C, "Shoes", 0)
    lv.pair(290, "Eyes", L).coin_line(297, L, 4, value=15)
    lv.rival(320, L)
    lv.pair(340, "SkinColor", R).key(365, R).cash(375, R, 30)
    return lv


LEVELS = [
    level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08,
    level_09, level_10, level_11, level_12, level_13, level_14, level_15, level_16,
    level_17, level_18, level_19, level_20, level_21, level_22, level_23, level_24,
    level_25, level_26, level_27, level_28, level_29, level_30, level_31, level_32,
]


# From the fifth level on, where no magnet pulls diamonds, a gem sits in
# front of the key: the shop's diamond prices come within reach too. Not
# where all seven good types are offered: diamonds there say "the magnet".
GEM = 5


def main():
    names = []
    for index, make in enumerate(LEVELS):
        level = make()
        good_types = {p["components"][0]["fields"]["type"] for p in level.pickups
                      if p["components"][0]["fields"]["isGood"]}
        if index >= 4 and len(good_types) < 7 and not any(c["name"].startswith("Diamond") for c in level.currencies):
            for key in [c for c in level.currencies if c["name"].startswith("Key")]:
                x, _, z = key["position"]
                level.diamond(z - 4, x, GEM)
        level.write()
        names.append(level.name)
    for name in names:
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
