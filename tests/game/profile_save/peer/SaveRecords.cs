// The three save record classes as a C# game declares them, compiled into an assembly named
// "Assembly-CSharp" (version 0.0.0.0): the standard BinaryFormatter then writes the same type
// and library names that our writer puts into every record.
using System;

[Serializable]
public class SaveKull
{
    public string kullaniciAdi;
    public string sifre;
    public bool otmGirs;
    public bool bidahaGöstermes;
    public bool bidahaGöstermes2;
    public int BaşarıPuanıS;
    public int girişRekLods;
    public int SeviyeS;
    public bool dörtKolayS;
    public bool dörtZorS;
    public bool beşKolayS;
    public bool beşZorS;
    public bool altıKolayS;
    public bool altıZorS;
    public bool yediKolayS;
    public bool yediZorS;
    public bool sekizKolayS;
    public bool sekizZorS;
    public bool dokuzKolayS;
    public bool dokuzZorS;
    public bool onKolayS;
    public bool onZorS;
    public bool onbirKolayS;
    public bool onbirZorS;
    public bool puanOnbinS;
    public bool puan20binS;
    public bool puan30binS;
    public bool puan50binS;
    public bool puan80binS;
    public bool puan100binS;
    public bool puan120bin1S;
    public bool puan150binS;
    public bool gün1s;
    public bool gün3s;
    public bool gün5s;
    public bool gün10s;
    public string sonAds;
    public string sonBaşarıs;
    public int PuanlaReklamSayaçS;
    public bool giriş2xpS;
    public float sess;
    public float muss;
}

[Serializable]
public class Ses
{
    public bool sesss;
}

[Serializable]
public class SaveGiris
{
    public int langIndexS;
}
